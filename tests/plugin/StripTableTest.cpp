// SPDX-License-Identifier: GPL-3.0-or-later
// The strip table against the parameter table: every "L " and "R " parameter in exactly one row,
// a row's two names its suffix after "L " and "R ", and the mirrored pairs of the coupling.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plugin/ParameterTable.h"
#include "plugin/StripTable.h"

TEST(StripTable, HoldsEveryStripParameterInExactlyOneRow)
{
  for (const ParamSpec& param : kParamTable)
  {
    const std::string_view name = param.name;
    SCOPED_TRACE(param.name);
    int rows = 0;
    for (const StripParamSpec& row : kStripTable)
      rows += (row.left == param.index ? 1 : 0) + (row.right == param.index ? 1 : 0);
    EXPECT_EQ(rows, name.starts_with("L ") || name.starts_with("R ") ? 1 : 0);
  }
}

TEST(StripTable, NamesTheLeftAndRightParameterOfEachRow)
{
  for (const StripParamSpec& row : kStripTable)
  {
    SCOPED_TRACE(row.suffix);
    ASSERT_EQ(kParamTable[row.left].index, row.left);
    ASSERT_EQ(kParamTable[row.right].index, row.right);
    EXPECT_EQ(kParamTable[row.left].name, "L " + std::string(row.suffix));
    EXPECT_EQ(kParamTable[row.right].name, "R " + std::string(row.suffix));
  }
}

TEST(StripTable, MirrorsEveryPairButTheSidechainInputs)
{
  for (const StripParamSpec& row : kStripTable)
  {
    SCOPED_TRACE(row.suffix);
    const bool mirrored = std::string_view(row.suffix) != "Sidechain Input";
    EXPECT_EQ(row.mirrored, mirrored);
    EXPECT_EQ(ChannelPartner(row.left), mirrored ? row.right : -1);
    EXPECT_EQ(ChannelPartner(row.right), mirrored ? row.left : -1);
  }
  EXPECT_EQ(kChannelPairs.size(), kStripTable.size() - 1);
  EXPECT_EQ(ChannelPartner(kClip), -1);
}

TEST(StripTable, EveryRowButTheGainLinksReachesTheEngine)
{
  for (const StripParamSpec& row : kStripTable)
    EXPECT_EQ(row.toBlock == nullptr, std::string_view(row.suffix) == "Gain Link") << row.suffix;
}
