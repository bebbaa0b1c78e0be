// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "framework/plug/ChannelIO.h"

TEST(ChannelIO, ParsesTheEightConfigurations)
{
  // Configurations are separated by single spaces, each as inputs-outputs, with an optional dot
  // splitting the main input bus from the sidechain bus, as in 1.2-1.
  const auto configs = ParseChannelIOStr("1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2");
  ASSERT_TRUE(configs.has_value());
  struct Expected
  {
    int main, sideChain, out;
  };
  // A configuration without a dot has no second input bus, so its sidechain is expected as 0.
  const Expected expected[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 2, 2}, {2, 1, 1}, {2, 1, 2}, {2, 0, 2}, {2, 2, 2}};
  ASSERT_EQ(configs->size(), std::size(expected));
  for (size_t i = 0; i < configs->size(); ++i)
  {
    SCOPED_TRACE(i);
    const IOConfig& c = (*configs)[i];
    EXPECT_EQ(c.inBuses[0], expected[i].main);
    EXPECT_EQ(c.inBuses.size() > 1 ? c.inBuses[1] : 0, expected[i].sideChain);
    EXPECT_EQ(c.NOutChannels(), expected[i].out);
  }
  // Only 2.2-2 reaches 4 input channels, with two buses of two.
  EXPECT_EQ(MaxNInChannels(*configs), 4);
  EXPECT_EQ(MaxNOutChannels(*configs), 2);
}

TEST(ChannelIO, ZeroAddsNoBusAndStarMeansAny)
{
  // "0" in the inputs adds no bus at all, while "*" keeps a bus whose count is kAnyChannelCount.
  const auto configs = ParseChannelIOStr("0-2 *-*");
  ASSERT_TRUE(configs.has_value());
  EXPECT_TRUE((*configs)[0].inBuses.empty());
  EXPECT_EQ((*configs)[1].inBuses[0], kAnyChannelCount);
}

TEST(ChannelIO, RejectsMalformedStrings)
{
  // These cover an empty string, a missing side, letters, three parts, a doubled dot, a doubled
  // space and a leading minus.
  for (const char* bad : {"", "2", "2-", "-2", "a-b", "1-1-1", "1..2-2", "1-1  2-2", "-1-1"})
  {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseChannelIOStr(bad).has_value());
  }
}
