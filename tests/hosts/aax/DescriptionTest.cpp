// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "framework/aax/AAXDescription.h"

namespace
{
// Counts each assertion the host services report; the context points at the test's int counter.
void CountAssert(void* context, const char*) { ++*static_cast<int*>(context); }

IPlugConfig Config(const char* channelIO)
{
  IPlugConfig c{};
  c.nParams = 1;
  c.channelIOStr = channelIO;
  c.pluginName = "Test";
  // DescribePlugin is expected to copy this version into packageVersion: 0x00010308 is 66312 in
  // decimal.
  c.vendorVersion = 0x00010308;
  c.uniqueID = FourCharCode("TEST");
  c.mfrID = FourCharCode("MFRS");
  return c;
}

// The first argument holds effect names split by newlines; the last case, "A\n", ends with an
// empty one.
AAXPlugInfo Info(const char* names)
{
  return {names, kAAXCategoryDynamics, "com.example.test", "MFRS", {1, 2}, {3, 4}};
}
} // namespace

TEST(Description, AFailedStepIsAssertedAndTheEffectNotAdded)
{
  struct Case
  {
    const char* what;
    const char* channelIO;
    const char* names;
  };
  // Each case fails at exactly one step, which is asserted once and adds no effect.
  const Case cases[] = {
    {"malformed channel I/O", "2-2 x", "A\nB"},
    {"a six-channel stem", "6-6", "A"},
    {"more components than type codes", "1-1 2-2 1-2", "A"},
    {"an empty name", "2-2", "A\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    int assertions = 0;
    const AAXHostServices host = {&assertions, CountAssert};
    AAXCollectionRecord collection{};
    EXPECT_NE(DescribePlugin(Config(c.channelIO), Info(c.names), &host, collection), kAAXSuccess);
    EXPECT_EQ(assertions, 1);
    EXPECT_EQ(collection.numEffects, 0);
    // The manufacturer name and package version are filled before any step can fail.
    EXPECT_STREQ(collection.manufacturerName, "MFRS"); // set in any case
    EXPECT_EQ(collection.packageVersion, 66312u);
  }
}

TEST(Description, WithoutSideChainBusesEveryConfigurationIsAComponent)
{
  AAXCollectionRecord collection{};
  // Passing a null host succeeds here because nothing on this path asserts.
  ASSERT_EQ(DescribePlugin(Config("1-1 2-2"), Info("A"), nullptr, collection), kAAXSuccess);
  ASSERT_EQ(collection.effect.numComponents, 2);
  EXPECT_EQ(collection.effect.components[0].sideChainRequested, 0);
}
