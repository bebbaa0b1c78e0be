// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <string>

#include "plugin/ParameterTable.h"
#include "tests/support/PlugFixture.h"

using Parameters = PlugFixture;

TEST_F(Parameters, DisplayNamesInIndexOrder)
{
  // The order here is the EParams order, and the host identifiers are these positions plus one.
  const char* const kNames[kNumParams] = {
    "Power", "L Wet Gain", "L Dry Gain", "L Threshold", "L Sidechain Feedback Mode", "L Attack", "L Release",
    "L Sidechain", "L Bypass", "L Wet Sat", "L Dry Sat", "Clip", "R Wet Gain", "R Dry Gain", "R Threshold",
    "R Sidechain Feedback Mode", "R Attack", "R Release", "R Sidechain", "R Bypass", "R Wet Sat", "R Dry Sat",
    "Temph", "Channel Link", "Mid Side Mode", "OverSampling", "Delta", "L Gain Link", "R Gain Link",
    "Level Calibration", "Link Channel Controls", "L FeedBack", "R FeedBack", "Input Gain", "Output Gain",
    "Plugin Scale", "Noise Amount", "L Auto Release", "R Auto Release", "L Sync Release", "R Sync Release",
    "Comparison slot", "L Sidechain Input", "R Sidechain Input", "L Sidechain blend", "R Sidechain blend"};
  ASSERT_EQ(plug.NParams(), kNumParams);
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_STREQ(plug.GetParam(i)->GetName(), kNames[i]) << "index " << i;
}

TEST_F(Parameters, EveryDefaultIsStoredAndAutomatable)
{
  for (int i = 0; i < kNumParams; ++i)
  {
    SCOPED_TRACE(plug.GetParam(i)->GetName());
    const IParam* p = plug.GetParam(i);
    // Comparing bit patterns tells -0.0 from +0.0, which matters for the negative-zero default of
    // "Level Calibration" checked below.
    EXPECT_EQ(Bits(V(i)), Bits(p->GetDefault()));
    EXPECT_LE(p->GetMin(), p->GetDefault());
    EXPECT_GE(p->GetMax(), p->GetDefault());
    EXPECT_TRUE(p->GetCanAutomate());
    EXPECT_STREQ(p->GetGroup(), "");
    // Every parameter that is not a double (integer, enumeration or boolean) must be stepped.
    const bool stepped = p->Type() != IParam::kTypeDouble;
    EXPECT_EQ(p->GetStepped(), stepped);
  }
  EXPECT_TRUE(std::signbit(V(kLevelCalibration)));
  // The negate-display flag is why a stored threshold of 18.5 shows as "-18.5" in the cases below.
  EXPECT_EQ(plug.GetParam(kLThreshold)->GetFlags(), IParam::kFlagMeta | IParam::kFlagNegateDisplay);
  EXPECT_EQ(plug.GetParam(kPower)->GetFlags(), IParam::kFlagStepped);
  EXPECT_EQ(plug.GetParam(kLSyncRelease)->GetFlags(), IParam::kFlagMeta | IParam::kFlagStepped);
}

TEST_F(Parameters, ValuesFromAnySourceAreConstrainedAndShown)
{
  struct Case
  {
    EParams idx;
    double in;
    double stored;
    const char* shown;
  };
  // Traces: 110 for "L Wet Sat" clamps to 100; 0 for "L Sidechain" rises to its minimum 10;
  // "OverSampling" rounds 2.6 to 3 and clamps 7 to 4; "Power" rounds 0.4 to 0; a threshold of 0
  // shows "0.0" with no minus sign; integer switches show their names ("BUS", "1/32", "B", "ext
  // 2").
  const Case cases[] = {
    {kLWetSat, 110, 100, "100"},     {kLSidechain, 0, 10, "10"},       {kOverSampling, 2.6, 3, "3"},
    {kOverSampling, 7, 4, "4"},      {kPower, 0.4, 0, "0"},            {kLThreshold, 18.5, 18.5, "-18.5"},
    {kLThreshold, 0, 0, "0.0"},      {kNoiseAmount, 0.3, 0.3, "0.30"}, {kPluginScale, 1, 1, "1.00"},
    {kLSyncRelease, 0, 0, "BUS"},    {kRSyncRelease, 6, 6, "1/32"},    {kComparisonSlot, 1, 1, "B"},
    {kLSidechainInput, 3, 3, "ext 2"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(plug.GetParam(c.idx)->GetName()) + " = " + std::to_string(c.in));
    // Each case sets one parameter on its own, so earlier rows do not affect later ones.
    plug.SetParamDirect(c.idx, c.in);
    EXPECT_EQ(V(c.idx), c.stored);
    EXPECT_EQ(plug.GetParam(c.idx)->GetDisplay(), c.shown);
  }
}

TEST_F(Parameters, ReleaseAndSidechainUseTheExponentialShape)
{
  // On the exponential shape, normalized 0.5 maps to the geometric mean of the range ends,
  // sqrt(min * max); for "L Release" that is about 316.2, displayed as "316".
  EXPECT_NEAR(plug.GetParam(kLRelease)->FromNormalized(0.5), 50 * std::sqrt(40.0), 1e-9);
  EXPECT_EQ(plug.GetParam(kLRelease)->GetDisplay(plug.GetParam(kLRelease)->FromNormalized(0.5)), "316");
  // "R Sidechain" runs from 10 to 900, so its midpoint is sqrt(10 * 900) = 10 * sqrt(90), about
  // 94.9.
  EXPECT_NEAR(plug.GetParam(kRSidechain)->FromNormalized(0.5), 10 * std::sqrt(90.0), 1e-9);
  EXPECT_NEAR(plug.GetParam(kRSidechain)->FromNormalized(1), 900, 1e-9);
  // Attack maps linearly, so 0.5 lands halfway between its minimum and maximum.
  EXPECT_NEAR(plug.GetParam(kLAttack)->FromNormalized(0.5), 20.1, 1e-12); // linear
}
