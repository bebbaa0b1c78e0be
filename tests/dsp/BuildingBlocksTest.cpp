// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's building blocks checked against their defining formulas:
// the random generator, the filter designs and the meter arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>

#include "dsp/FilterBank.h"
#include "dsp/Metering.h"
#include "dsp/Random.h"

namespace {

// xoroshiro128++ written plainly after its published reference.
std::uint64_t RotlRef(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Returns the output for the current state and then advances both state words in place, so the
// caller keeps the whole generator in a two-element array.
std::uint64_t NextRef(std::uint64_t s[2])
{
  const std::uint64_t s0 = s[0];
  std::uint64_t s1 = s[1];
  // The output is taken from the words as they are before the update, so this line has to come
  // before s1 and the state words change.
  const std::uint64_t result = RotlRef(s0 + s1, 17) + s0;
  // The two new state words below both use this mixed value of s1, not the old one.
  s1 ^= s0;
  s[0] = RotlRef(s0, 49) ^ s1 ^ (s1 << 21);
  s[1] = RotlRef(s1, 28);
  return result;
}

// RandomState has to start from the state written into ref and then give the same sequence for
// 1000 draws: the first draw is checked by hand, the other 999 against the reference step.
TEST(RandomTest, FollowsXoroshiro128PlusPlusFromTheFixedSeed)
{
  dsp::RandomState rng;
  // Because the second word is zero, s0 + s1 is just s0, so the first output is rotl(s0, 17) + s0,
  // as checked below.
  std::uint64_t ref[2] = {0x9E3779B97F4A7C15ull, 0};
  // First output by hand: rotl(s0 + 0, 17) + s0.
  EXPECT_EQ(rng.Next(), RotlRef(0x9E3779B97F4A7C15ull, 17) + 0x9E3779B97F4A7C15ull);
  // Moves the reference past the draw that was already checked, so that iteration i compares the
  // i-th draw of both generators.
  NextRef(ref);
  for (int i = 1; i < 1000; ++i)
  {
    // The trace names the failing draw. ASSERT stops at the first difference, because every later
    // draw would differ as well.
    SCOPED_TRACE(i);
    ASSERT_EQ(rng.Next(), NextRef(ref));
  }
}

// With zero noise each jitter call must return exactly 1.0. At full noise JitterLinear must equal
// the formula applied to the draw that a second generator in the same state produces.
TEST(RandomTest, JitterIsExactlyOneWithoutNoiseAndWithinThirtyPercentAtFullNoise)
{
  dsp::RandomState rng;
  for (int i = 0; i < 2000; ++i)
  {
    ASSERT_EQ(rng.JitterSmooth(0.0), 1.0);
    ASSERT_EQ(rng.JitterLinear(0.0), 1.0);
  }
  // a and b start in the same state, and b.Next() stands in for the draw a's JitterLinear uses, so
  // the check holds only if each JitterLinear call takes exactly one draw.
  dsp::RandomState a;
  dsp::RandomState b;
  for (int i = 0; i < 2000; ++i)
  {
    const std::uint64_t r = b.Next();
    // The residue of the draw modulo 44100 is divided by 22050 and capped at 1. For example a
    // residue of 11025 gives u = 0.5 and an expected value of 1.0, and every residue from 22050 up
    // gives u = 1 and the top value 1.3.
    const double u = std::min(1.0, static_cast<double>(r % 44100) / 22050.0);
    // The jitter blends linearly from 0.7 at u = 0 to 1.3 at u = 1.
    const double expected = 0.7 * (1.0 - u) + 1.3 * u;
    const double j = a.JitterLinear(1.0);
    ASSERT_EQ(j, expected);
    ASSERT_GE(j, 0.7);
    ASSERT_LE(j, 1.3);
  }
}

// Every one of the 44100 table entries must equal its formula bit for bit, for both the smooth and
// the linear shape.
TEST(RandomTest, TabulatedJitterShapesEqualTheirFormulaForEveryDraw)
{
  // The comparisons are exact, so the reference has to be rounded by the same run-time double
  // operations as the table.
  volatile double divisor = 22050.0;  // keeps the reference computed at run time
  for (int x = 0; x < 44100; ++x)
  {
    double u = static_cast<double>(x) / divisor;
    // For x from 22050 up, u reaches 1 or more and is clamped to 1. The lower clamp never applies
    // here, because x is never negative.
    u = u < 0.0 ? 0.0 : (1.0 < u ? 1.0 : u);
    // Smoothstep 3u² − 2u³. At u = 0.5 it gives s = 0.75 − 0.25 = 0.5, so entry 11025 is 1.0. At u
    // = 0.25 it gives s = 0.15625.
    const double s = 3.0 * (u * u) - 2.0 * ((u * u) * u);
    ASSERT_EQ(dsp::kJitterShapes.smooth[x], 0.7 * (1.0 - s) + 1.3 * s) << x;
    ASSERT_EQ(dsp::kJitterShapes.linear[x], 0.7 * (1.0 - u) + 1.3 * u) << x;
  }
}

// One filter slot of the bank together with the parameters its design is expected to use. rateHz
// is the rate the filter runs at, which is 88200 for the sub-step filters when 44100 Hz is run
// with two sub-steps.
struct DesignCase
{
  const char* name;
  int slot;
  dsp::EFilterKind kind;
  double cutoffHz;
  double q;
  double rateHz;
};

// Independent coefficients from the bilinear-transform formulas.
dsp::BiquadCoefs Reference(const DesignCase& c)
{
  // The prewarped bilinear-transform constant. For 18000 Hz at 88200 Hz it is tan(0.6411…), about
  // 0.746.
  const double k = std::tan(3.141592653589793 * (c.cutoffHz / c.rateHz));
  // n divides every coefficient so that a0 becomes 1. Each kind uses the same denominator.
  const double n = 1.0 / (1.0 + k / c.q + k * k);
  dsp::BiquadCoefs r;
  // The feedback terms depend only on k and q, so they are the same for all three kinds.
  r.a1 = 2.0 * (k * k - 1.0) * n;
  r.a2 = (1.0 - k / c.q + k * k) * n;
  if (c.kind == dsp::kLowPass)
  {
    // The low-pass numerator is k²n times (1, 2, 1), which gives a gain of 1 at DC.
    r.b0 = k * k * n;
    r.b1 = 2.0 * r.b0;
    r.b2 = r.b0;
  }
  else if (c.kind == dsp::kHighPass)
  {
    // The high-pass numerator is n times (1, −2, 1): the gain is 0 at DC and 1 at half the rate.
    r.b0 = n;
    r.b1 = -2.0 * n;
    r.b2 = n;
  }
  else
  {
    // The band-pass numerator is (k/q)n times (1, 0, −1), which peaks at a gain of 1 at the centre
    // frequency.
    r.b0 = k / c.q * n;
    r.b1 = 0.0;
    r.b2 = -r.b0;
  }
  return r;
}

TEST(FilterBankTest, DesignsAt44100WithTwoSubStepsMatchTheirPrototypes)
{
  dsp::FilterBank bank;
  // The bank is redesigned for 44100 Hz with two sub-steps, so the detector and dry low-pass
  // filters are expected at 88200 Hz in the table.
  bank.Redesign(44100.0f, 2);
  bank.DesignSidechain(0, 120.0, 44100.0f);
  bank.DesignSidechain(1, 5.0, 44100.0f);  // below 11 Hz means 10 Hz
  // The expected Q, cutoff and running rate for each slot. The second side-chain row expects 10 Hz
  // even though 5 Hz was requested.
  const DesignCase cases[] = {
    {"detector low-pass", dsp::kSlotDetectorLowPass0, dsp::kLowPass, 18000.0, 0.7071, 88200.0},
    {"detector low-pass 5", dsp::kSlotDetectorLowPass4, dsp::kLowPass, 18000.0, 0.7071, 88200.0},
    {"dry low-pass", dsp::kSlotDryLowPass, dsp::kLowPass, 18000.0, 0.7071, 88200.0},
    {"band 1750", dsp::kSlotBand1750, dsp::kBandPass, 1750.0, 0.44, 44100.0},
    {"band 13200", dsp::kSlotBand13200, dsp::kBandPass, 13200.0, 1.69, 44100.0},
    {"band 672", dsp::kSlotBand672, dsp::kBandPass, 672.0, 0.16, 44100.0},
    {"band 9000", dsp::kSlotBand9000, dsp::kBandPass, 9000.0, 1.3071, 44100.0},
    {"band 275", dsp::kSlotBand275, dsp::kBandPass, 275.0, 0.3071, 44100.0},
    {"high-pass 20", dsp::kSlotHighPass20, dsp::kHighPass, 20.0, 1.3071, 44100.0},
    {"side-chain 0", dsp::kSlotSidechain0, dsp::kHighPass, 120.0, 0.6071, 44100.0},
    {"side-chain 1", dsp::kSlotSidechain1, dsp::kHighPass, 10.0, 0.6071, 44100.0},
  };
  for (const DesignCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const dsp::BiquadCoefs ref = Reference(c);
    const dsp::BiquadCoefs& got = bank.slot[c.slot];
    // The design forms the ratio in float for fixed filters: agreement to a few float ulps of the ratio.
    EXPECT_NEAR(got.b0, ref.b0, 1e-6 * std::fabs(ref.b0) + 1e-12);
    EXPECT_NEAR(got.b1, ref.b1, 1e-6 * std::fabs(ref.b1) + 1e-12);
    EXPECT_NEAR(got.b2, ref.b2, 1e-6 * std::fabs(ref.b2) + 1e-12);
    EXPECT_NEAR(got.a1, ref.a1, 1e-6 * std::fabs(ref.a1) + 1e-12);
    EXPECT_NEAR(got.a2, ref.a2, 1e-6 * std::fabs(ref.a2) + 1e-12);
    // The response at the design frequency: Q for low- and high-pass, 0 dB at a band-pass centre.
    const double atCorner = dsp::MagnitudeAt(got, c.cutoffHz, c.rateHz);
    EXPECT_NEAR(atCorner, c.kind == dsp::kBandPass ? 1.0 : c.q, 1e-5);
  }
  // The sub-step low-pass exactly as its design rule writes it: K = tan(pi * 18000 / (2 * 44100)).
  const double k = std::tan(3.141592653589793 * (18000.0 / 88200.0));
  const double n = 1.0 / (1.0 + k / 0.7071 + k * k);
  EXPECT_EQ(bank.slot[dsp::kSlotDetectorLowPass0].b0, k * k * n);
  EXPECT_EQ(bank.slot[dsp::kSlotDetectorLowPass0].a1, 2.0 * (k * k - 1.0) * n);
}

// A bank that is reused across calls must give byte-identical side-chain coefficients to a new
// bank for each value pair. The steps include an unchanged repeat, a cutoff below the floor, and a
// return to the first values.
TEST(FilterBankTest, SidechainFollowsEveryChangeOfCutoffOrRate)
{
  // The bank is asked every block; each answer must be the design a new bank makes for the values.
  const struct
  {
    double hz;
    float rate;
  } steps[] = {{120.0, 44100.0f}, {120.0, 48000.0f}, {300.0, 48000.0f}, {300.0, 48000.0f}, {5.0, 48000.0f},
               {120.0, 44100.0f}};
  dsp::FilterBank bank;
  for (const auto& step : steps)
  {
    bank.DesignSidechain(1, step.hz, step.rate);
    dsp::FilterBank fresh;
    fresh.DesignSidechain(1, step.hz, step.rate);
    // memcmp compares every byte, so it also catches a differing zero sign or NaN payload that ==
    // would let through.
    EXPECT_EQ(std::memcmp(&bank.slot[dsp::kSlotSidechain1], &fresh.slot[dsp::kSlotSidechain1], sizeof(dsp::BiquadCoefs)), 0)
      << step.hz << " Hz at " << step.rate << " Hz";
  }
}

TEST(FilterBankTest, MagnitudeFollowsThePassAndStopBands)
{
  dsp::FilterBank bank;
  bank.Redesign(44100.0f, 2);
  struct Row
  {
    const char* name;
    int slot;
    double freqHz;
    double rateHz;
    double lo, hi;
  };
  // The low-pass rows run at 88200 Hz, so 40 kHz lies close to half that rate and deep in the stop
  // band. The high-pass at 2 Hz is a decade below its 20 Hz corner.
  const Row rows[] = {
    {"low-pass at DC", dsp::kSlotDetectorLowPass0, 10.0, 88200.0, 0.999, 1.001},
    {"low-pass at 1 kHz", dsp::kSlotDetectorLowPass0, 1000.0, 88200.0, 0.999, 1.001},
    {"low-pass at 40 kHz", dsp::kSlotDetectorLowPass0, 40000.0, 88200.0, 0.0, 0.1},
    {"high-pass at 2 Hz", dsp::kSlotHighPass20, 2.0, 44100.0, 0.0, 0.02},
    {"high-pass at 1 kHz", dsp::kSlotHighPass20, 1000.0, 44100.0, 0.999, 1.001},
    {"band 1750 at 20 Hz", dsp::kSlotBand1750, 20.0, 44100.0, 0.0, 0.1},
    {"band 13200 at 100 Hz", dsp::kSlotBand13200, 100.0, 44100.0, 0.0, 0.01},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.name);
    const double m = dsp::MagnitudeAt(bank.slot[r.slot], r.freqHz, r.rateHz);
    EXPECT_GE(m, r.lo);
    EXPECT_LE(m, r.hi);
  }
}

// At 8000 Hz, and with a side-chain cutoff of 900 Hz requested at a rate of 1000 Hz (above half of
// 1000), every listed slot must still come out as a stable section.
TEST(FilterBankTest, LowRatesKeepEveryDesignBelowHalfTheRate)
{
  dsp::FilterBank bank;
  bank.Redesign(8000.0f, 2);
  bank.DesignSidechain(0, 900.0, 1000.0f);
  for (int s : {0, 2, 3, 4, 5, 6, 7, 9, 20})
  {
    SCOPED_TRACE(s);
    const dsp::BiquadCoefs& c = bank.slot[s];
    // Stable second-order section: |a2| < 1 and |a1| < 1 + a2.
    EXPECT_LT(std::fabs(c.a2), 1.0);
    EXPECT_LT(std::fabs(c.a1), 1.0 + c.a2);
  }
}

TEST(MeteringTest, InstantReductionIsOutputMinusInputLevelAtEveryLevel)
{
  const double sixDb = 20.0 * std::log10(2.0);
  // The arguments are the input level and then the output level, and the result is
  // 20·log10(output/input). For example 2.0 then 0.5 is a quarter, about −12.04 dB.
  EXPECT_NEAR(dsp::InstantReductionDb(1.0, 0.5), -sixDb, 1e-6);
  EXPECT_NEAR(dsp::InstantReductionDb(0.25, 0.125), -sixDb, 1e-6);
  // Above full scale the sign stays that of a reduction.
  EXPECT_NEAR(dsp::InstantReductionDb(4.0, 2.0), -sixDb, 1e-6);
  EXPECT_NEAR(dsp::InstantReductionDb(2.0, 0.5), -2 * sixDb, 1e-6);
  // Silence and equal levels read 0.
  EXPECT_EQ(dsp::InstantReductionDb(0.0, 0.0), 0.0);
  EXPECT_EQ(dsp::InstantReductionDb(0.3, 0.3), 0.0);
  EXPECT_EQ(dsp::InstantReductionDb(0.3, 0.0), 0.0);
}

TEST(MeteringTest, SteadyReductionSettlesOnTheMeterScale)
{
  struct Row
  {
    double reductionDb;
    double position;
  };
  const Row rows[] = {{0.0, 0.0}, {-0.5, 0.13333333333}, {-1.0, 0.26666666666}, {-2.0, 0.46666666666},
                      {-6.0, 0.73333333333}, {-10.0, 1.0}, {-36.9, 1.0}, {-50.0, 1.0}};
  // The coefficient is 1/9600, a time constant of 9600 samples (0.2 s at 48000 Hz). The 240000
  // steps below are 25 time constants, which leaves about e^-25 ≈ 1.4e-11 of the step, well below
  // the 1e-9 tolerance.
  const double a = 1.0 / (48000.0 * 0.2);
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.reductionDb);
    double m = 0.0, db = 0.0, norm = 0.0;
    for (int i = 0; i < 48000 * 5; ++i)
      dsp::StepMeterSmoother(m, r.reductionDb, a, 1.0 - a);
    dsp::MeterReadouts(m, db, norm);
    // The dB readout never goes below −36.9, and a settled 0 dB is published as 0.001. The needle
    // positions in the table rise steeply at first and reach 1.0 at −10 dB.
    const double expectedDb = std::max(r.reductionDb, -36.9);
    EXPECT_NEAR(db, expectedDb == 0.0 ? 0.001 : expectedDb, 1e-9);
    EXPECT_NEAR(norm, r.position, 1e-9);
  }
}

TEST(MeteringTest, DecayUsesTheLinearScaleAndPublishingSanitises)
{
  double m = -5.0, db = 0.0, norm = 0.0;
  // With 1.0 as the second argument the value stays at −5 dB, and the needle reads 0.5, which is
  // the dB value divided by −10.
  dsp::DecayMeter(m, 1.0, db, norm);
  EXPECT_EQ(db, -5.0);
  EXPECT_EQ(norm, 0.5);
  EXPECT_EQ(dsp::PublishedMeterValue(-6.0), -6.0f);
  // Zero, NaN and a double subnormal are all published as 0.001. A value such as 1e-40 is normal
  // in double but becomes subnormal or zero in float, and it publishes as 0.
  EXPECT_EQ(dsp::PublishedMeterValue(0.0), static_cast<float>(0.001));
  EXPECT_EQ(dsp::PublishedMeterValue(NAN), static_cast<float>(0.001));
  EXPECT_EQ(dsp::PublishedMeterValue(1e-310), static_cast<float>(0.001));
  // Normal in double, subnormal or zero in float: shown as 0.
  EXPECT_EQ(dsp::PublishedMeterValue(1e-40), 0.0f);
  EXPECT_EQ(dsp::PublishedMeterValue(1e-50), 0.0f);
}

} // namespace
