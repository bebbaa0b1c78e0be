// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "framework/plug/IEditorDelegate.h"
#include "framework/plug/IParam.h"

namespace
{
// NaN and infinity feed the edge cases of Constrain and FromNormalized.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// what labels each case in SCOPED_TRACE output.
struct ConstrainCase
{
  const char* what;
  double in;
  double expected;
};

class ParamFixture : public ::testing::Test
{
protected:
  ParamFixture()
  {
    // The step sets the display decimals (1 gives 0, 0.1 gives 1, 0.01 gives 2), but for a double
    // it does not make Constrain round, as the 33.3 case shows.
    wetSat.InitDouble("Wet Sat", 0, 0, 100, 1, "%");
    sidechain.InitDouble("Sidechain", 10, 10, 900, 1, "Hz", 0, "", IParam::kShapeExponential);
    release.InitDouble("Release", 320, 50, 2000, 1, "ms", 0, "", IParam::kShapeExponential);
    overSampling.InitInt("OverSampling", 0, 0, 4);
    threshold.InitDouble("Threshold", 0, 0, 36, 0.1, "dB", IParam::kFlagNegateDisplay);
    // The default is negative zero, and the test checks it bit for bit.
    calibration.InitDouble("Level Calibration", -0.0, -24, 4, 0.1);
    noise.InitDouble("Noise Amount", 0.3, 0, 1, 0.01);
    static constexpr const char* kTexts[] = {"BUS", "1/1", "1/2"};
    // Three texts give a stepped enumeration whose maximum is 2.
    sync.InitEnum("Sync Release", 0, kTexts);
  }

  IParam wetSat, sidechain, release, overSampling, threshold, calibration, noise, sync;
};
} // namespace

TEST_F(ParamFixture, ConstrainSnapsSteppedValuesThenClamps)
{
  // overSampling is an integer from 0 to 4: 2.5 goes to 3, so halves round away from zero; NaN
  // takes the default 0 instead of a bound.
  const ConstrainCase intCases[] = {
    {"rounds to step", 2.6, 3},   {"halves away from zero", 2.5, 3}, {"clamps above", 7, 4},
    {"clamps below", -1, 0},      {"infinity clamps", kInf, 4},      {"minus infinity clamps", -kInf, 0},
    {"NaN becomes default", kNaN, 0},
  };
  for (const auto& c : intCases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(overSampling.Constrain(c.in), c.expected);
  }

  const ConstrainCase doubleCases[] = {
    {"above range", 110, 100}, {"not stepped: no rounding", 33.3, 33.3}, {"below range", -5, 0},
    {"NaN becomes default", kNaN, 0},
  };
  for (const auto& c : doubleCases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wetSat.Constrain(c.in), c.expected);
  }
  // Below-range 0 clamps to the minimum 10; NaN gives the default, which here is also 10.
  EXPECT_EQ(sidechain.Constrain(0), 10);
  EXPECT_EQ(sidechain.Constrain(kNaN), 10);
}

TEST_F(ParamFixture, NegativeZeroDefaultIsKeptBitForBit)
{
  // signbit is needed because == treats -0.0 and 0.0 as equal; the display still shows no minus
  // sign.
  EXPECT_TRUE(std::signbit(calibration.Value()));
  EXPECT_EQ(calibration.Value(), 0.0);
  EXPECT_EQ(calibration.GetDisplay(), "0.0");
  calibration.Set(-0.0);
  EXPECT_TRUE(std::signbit(calibration.Value()));
}

TEST_F(ParamFixture, DisplayText)
{
  struct Case
  {
    IParam* param;
    double value;
    const char* expected;
  };
  // threshold shows its value negated, so 18.5 reads -18.5 while zero stays unsigned; wetSat at
  // -0.4 rounds to "0", not "-0".
  const Case cases[] = {
    {&threshold, 18.5, "-18.5"}, // negate display
    {&threshold, 0, "0.0"},      // no sign on zero
    {&noise, 0.3, "0.30"},       // decimals from the step
    {&wetSat, 49.6, "50"},       // 0 decimals: rounded whole number
    {&wetSat, -0.4, "0"},
    {&release, 316.2, "316"},
    {&sync, 0, "BUS"},           // enumeration texts
    {&sync, 2, "1/2"},
    {&overSampling, 3, "3"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.param->GetName()) + " " + std::to_string(c.value));
    EXPECT_EQ(c.param->GetDisplay(c.value), c.expected);
  }

  // A display text is tied to an exact value: 0 shows the text, 1 falls back to the number.
  wetSat.SetDisplayText(0, "-inf");
  EXPECT_EQ(wetSat.GetDisplay(0), "-inf");
  EXPECT_EQ(wetSat.GetDisplay(1), "1");
  threshold.SetDisplayText(36, "-inf dB");
  EXPECT_EQ(threshold.GetDisplay(36), "-inf dB"); // an exact text wins over the negation
}

TEST_F(ParamFixture, ShapesMapNormalizedPositions)
{
  struct Case
  {
    IParam* param;
    double normalized;
    double expected;
    double tolerance;
  };
  // The exponential shape gives min·(max/min)^x: at 0.5, 50·√40 ≈ 316.23 for release and 10·√90 ≈
  // 94.87 for sidechain.
  const Case cases[] = {
    {&release, 0.0, 50, 1e-12},
    {&release, 1.0, 2000, 1e-9},
    {&release, 0.5, 50 * std::sqrt(40.0), 0.5}, // exponential, then stepped display: ~316 ms
    {&sidechain, 0.0, 10, 1e-12},
    {&sidechain, 1.0, 900, 1e-9},
    {&sidechain, 0.5, 10 * std::sqrt(90.0), 1e-9},
    {&wetSat, 0.25, 25, 0},
    {&overSampling, 0.6, 2, 0}, // 2.4 snaps to 2
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.param->GetName()) + " at " + std::to_string(c.normalized));
    EXPECT_NEAR(c.param->FromNormalized(c.normalized), c.expected, c.tolerance);
    // The round trip is skipped where the result was snapped or rounded, since that loses the
    // position: 0.6 gives 2, which maps back to 0.5.
    if (c.tolerance > 0.1 || c.param->GetStepped())
      continue;
    EXPECT_NEAR(c.param->ToNormalized(c.param->FromNormalized(c.normalized)), c.normalized, 1e-6);
  }
  // A position below 0 clamps to the minimum, while NaN gives the default 320.
  EXPECT_NEAR(release.FromNormalized(-1), 50, 1e-12);
  EXPECT_EQ(release.FromNormalized(kNaN), 320);
}

TEST_F(ParamFixture, DeclarationsSetKindFlagsAndPrecision)
{
  EXPECT_EQ(overSampling.GetFlags() & IParam::kFlagStepped, IParam::kFlagStepped);
  EXPECT_EQ(sync.GetFlags() & IParam::kFlagStepped, IParam::kFlagStepped);
  EXPECT_FALSE(wetSat.GetStepped());
  EXPECT_EQ(sync.GetMax(), 2);
  EXPECT_EQ(sync.NDisplayTexts(), 3);
  EXPECT_EQ(threshold.GetDisplayPrecision(), 1);
  EXPECT_EQ(noise.GetDisplayPrecision(), 2);
  EXPECT_EQ(wetSat.GetDisplayPrecision(), 0);
}

// Every set of a value of the delegate's parameters, through any of its ways, advances the one
// count of the set, so that the audio thread can skip reading values when it did not move.
TEST(ParamChangeCount, EverySetOfAnyParameterAdvancesTheCount)
{
  IEditorDelegate delegate(3);
  for (int i = 0; i < delegate.NParams(); ++i)
    delegate.GetParam(i)->InitDouble("p", 0, 0, 10, 1);
  // The baseline is taken after the InitDouble calls, so only the sets below are counted.
  uint64_t last = delegate.ParamChangeCount();
  // Captureless lambdas convert to plain function pointers, which is what lets them sit in this
  // table.
  const struct
  {
    const char* what;
    void (*set)(IEditorDelegate&);
  } kSets[] = {
    {"Set", [](IEditorDelegate& d) { d.GetParam(0)->Set(4); }},
    {"the same value again", [](IEditorDelegate& d) { d.GetParam(0)->Set(4); }},
    {"SetNormalized", [](IEditorDelegate& d) { d.GetParam(2)->SetNormalized(0.5); }},
    {"a value constrained away", [](IEditorDelegate& d) { d.GetParam(1)->Set(kNaN); }},
  };
  // Each set must add exactly one, even when the value does not change or NaN is constrained back
  // to the default.
  for (const auto& set : kSets)
  {
    SCOPED_TRACE(set.what);
    set.set(delegate);
    EXPECT_EQ(delegate.ParamChangeCount(), last + 1);
    last = delegate.ParamChangeCount();
  }
  EXPECT_EQ(delegate.ParamChangeCount(), last); // reading changes nothing
  // A parameter with no delegate still takes and keeps its value.
  IParam alone; // a parameter outside a set counts nowhere
  alone.InitInt("alone", 0, 0, 1);
  alone.Set(1);
  EXPECT_EQ(alone.Value(), 1.0);
}
