// The two-lane code against one strip at a time: every lane of a Pair operation must give the bits of
// the scalar primitive, each lane of a paired stage the bits of its strip run alone (lane 1 a scratch
// copy), and a strip run alone the bits recorded from the former one-strip scalar stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/Compressor.h"
#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"
#include "dsp/StageScheduler.h"
#include "dsp/SubSteps.h"
#include "dsp/ToneStage.h"

namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Values around every branch of the primitives: signed zeros, subnormals, the flush limit, the
// clamp limits, large magnitudes, infinities and NaN.
std::vector<double> EdgeValues()
{
  const double inf = std::numeric_limits<double>::infinity();
  return {0.0,     -0.0,     5e-324,   -5e-324, DBL_MIN * 0.5, -DBL_MIN * 0.5, DBL_MIN, -DBL_MIN, 1e-300,
          0.25,    -0.25,    0.5,      -0.5,    0.999999,      1.0,            -1.0,    1.0000001, 3.5,
          -1e300,  1e300,    inf,      -inf,    std::nan("")};
}

// Checks one lane-wise operation against its scalar form for every pair of edge values.
template <class PairOp, class ScalarOp>
void ExpectLanesMatch(const char* name, PairOp pairOp, ScalarOp scalarOp)
{
  const std::vector<double> v = EdgeValues();
  for (double a : v)
    for (double b : v)
    {
      double lane0 = 0.0, lane1 = 0.0;
      pairOp(dsp::Pair(a, b)).Store(lane0, lane1);
      ASSERT_EQ(Bits(lane0), Bits(scalarOp(a))) << name << " lane 0 of " << a << ", " << b;
      ASSERT_EQ(Bits(lane1), Bits(scalarOp(b))) << name << " lane 1 of " << a << ", " << b;
    }
}

TEST(LanesTest, EveryPrimitiveGivesTheScalarBitsInEachLane)
{
  using dsp::Pair;
  ExpectLanesMatch("Flush", [](Pair x) { return dsp::Flush(x); }, [](double x) { return dsp::Flush(x); });
  ExpectLanesMatch("Abs", [](Pair x) { return dsp::Abs(x); }, [](double x) { return std::fabs(x); });
  ExpectLanesMatch("Sqrt", [](Pair x) { return dsp::Sqrt(x); }, [](double x) { return std::sqrt(x); });
  ExpectLanesMatch("Negate", [](Pair x) { return -x; }, [](double x) { return -x; });
  ExpectLanesMatch("Clamp01", [](Pair x) { return dsp::Clamp(x, 0.0, 1.0); },
                   [](double x) { return dsp::Clamp(x, 0.0, 1.0); });
  ExpectLanesMatch("ClampSigned", [](Pair x) { return dsp::Clamp(x, -1.0, 1.0); },
                   [](double x) { return dsp::Clamp(x, -1.0, 1.0); });
  ExpectLanesMatch("Smooth", [](Pair x) { return dsp::Smooth(x); }, [](double x) { return dsp::Smooth(x); });
  ExpectLanesMatch("SmoothClamped", [](Pair x) { return dsp::SmoothClamped(x); },
                   [](double x) { return dsp::SmoothClamped(x); });
  ExpectLanesMatch("ParabolicSine", [](Pair x) { return dsp::ParabolicSine(x); },
                   [](double x) { return dsp::ParabolicSine(x); });
  ExpectLanesMatch("OnePole", [](Pair x) { return dsp::OnePole(0.3, 0.7, x, x * 0.5); },
                   [](double x) { return dsp::OnePole(0.3, 0.7, x, x * 0.5); });
  ExpectLanesMatch("Select", [](Pair x) { return dsp::Select(dsp::Less(x, 0.0), x + 1.0, x * 2.0); },
                   [](double x) { return x < 0.0 ? x + 1.0 : x * 2.0; });
  ExpectLanesMatch("SelectGreater", [](Pair x) { return dsp::Select(dsp::Greater(x, 0.25), 7.0, x); },
                   [](double x) { return x > 0.25 ? 7.0 : x; });
  ExpectLanesMatch(
    "HalfSampleAverage",
    [](Pair x) {
      Pair h = x * 3.0;
      const Pair r = dsp::HalfSampleAverage(x, h);
      return r + h;
    },
    [](double x) {
      double h = x * 3.0;
      const double r = dsp::HalfSampleAverage(x, h);
      return r + h;
    });
  const dsp::BiquadCoefs c = dsp::DesignFromRatio(dsp::kLowPass, 0.1, 0.7071);
  ExpectLanesMatch(
    "Biquad",
    [&c](Pair x) {
      Pair z1 = x * 0.5, z2 = x * 1e-310;
      const Pair out = dsp::Biquad(c, x, z1, z2);
      return out + z1 - z2;
    },
    [&c](double x) {
      double z1 = x * 0.5, z2 = x * 1e-310;
      const double out = dsp::Biquad(c, x, z1, z2);
      return out + z1 - z2;
    });
}

// Sub-step 0's interpolation is taken from known values; every step and midpoint (signed zeros,
// subnormals, infinities, NaN) and every jitter factor must give the bits of the full expressions.
// Where both terms of the last sum are NaN, IEEE 754 leaves open which payload the sum keeps (the
// compiler may order the operands either way): there only NaN is checked.
TEST(LanesTest, SubStepZeroShortcutsGiveTheBitsOfTheFullExpressions)
{
  const std::vector<double> v = EdgeValues();
  const double jitters[] = {0.7, 0.973, 1.0, 1.027, 1.3, 0.9999999, 1.0000001};
  for (int n : {2, 4, 8, 12, 16})
  {
    const double f = std::min(1.0, 1.0 / n);
    const double depth = dsp::ArcDepth(n);
    for (double j : jitters)
    {
      const double k = 0.0;
      double prev = 0.0, cur = 0.0, unused = 0.0;
      const dsp::CrossfadeWeights w(k, f, dsp::Pair(j));
      w.prev.Store(prev, unused);
      w.cur.Store(cur, unused);
      ASSERT_EQ(Bits(prev), Bits(dsp::SmoothClamped(k * f * j))) << n << " " << j;
      ASSERT_EQ(Bits(cur), Bits(dsp::SmoothClamped((1.0 - k * f) * j))) << n << " " << j;
      const dsp::WetCrossfadeWeights wet(k, f, dsp::Pair(j));
      wet.prev.Store(prev, unused);
      wet.cur.Store(cur, unused);
      ASSERT_EQ(Bits(prev), Bits(dsp::SmoothClamped(k * f * j * j))) << n << " " << j;
      ASSERT_EQ(Bits(cur), Bits(dsp::SmoothClamped((1.0 - k * f * j) * j))) << n << " " << j;
      for (double step : v)
        for (double mid : v)
        {
          const double t = f * k * j;
          const double full = std::sqrt((2.0 - t) * t) * step * depth + step * k + mid;
          double value = 0.0;
          dsp::ArcAt(k, f, dsp::Pair(j), dsp::Pair(step), depth, dsp::Pair(mid)).Store(value, unused);
          if (std::isnan(step * k) && std::isnan(mid))
            ASSERT_TRUE(std::isnan(value)) << n << " " << j << " " << step << " " << mid;
          else
            ASSERT_EQ(Bits(value), Bits(full)) << n << " " << j << " " << step << " " << mid;
        }
    }
  }
}

// Strip constants that differ between the strips in every switch the stages read.
dsp::StripConstants StripFor(int s)
{
  dsp::StripConstants sc;
  sc.attack = s == 0 ? 0.002 : 0.0004;
  sc.release = s == 0 ? 3e-5 : 9e-6;
  sc.autoRelease = s == 1;
  sc.syncActive = s == 1;
  sc.syncRelease = 2e-5;
  sc.detectorThreshold = s == 0 ? 0.05 : 0.3;
  sc.gainThreshold = s == 0 ? 0.05 : 0.3;
  sc.sidechainSlot = dsp::kSlotSidechain0 + s;
  sc.wetSat = s == 0 ? 0.4 : 1.0;
  sc.wetAmount = s == 0 ? 0.28 : 0.7;
  sc.drySatAmount = s == 0 ? 0.1 : 0.7;
  sc.wetGain = s == 0 ? 1.0 : 1.4;
  sc.dryFade = s == 0 ? 1.0 : 0.5;
  return sc;
}

// Block constants of a stage test at N sub-steps.
dsp::BlockConstants BlockFor(int n)
{
  dsp::BlockConstants bc;
  bc.subSteps = n;
  bc.f = 1.0 / n;
  bc.arcDepth = dsp::ArcDepth(n);
  bc.slowAutoRelease = 1e-6;
  bc.fastAutoRelease = 5e-4;
  bc.slow = dsp::OnePoleCoef::Of(2e-5);
  bc.slowThird = dsp::OnePoleCoef::Of(bc.slow.k / 3.0);
  bc.wet1 = {0.15, 0.85};
  bc.wet2 = dsp::OnePoleCoef::Of(0.25 / n);
  bc.wet3 = dsp::OnePoleCoef::Of(0.5 / n);
  bc.wet4 = {0.075, 0.925};
  bc.dry1 = dsp::OnePoleCoef::Of(1.0 / n);
  bc.dry2 = dsp::OnePoleCoef::Of(0.4 / n);
  bc.dry3 = dsp::OnePoleCoef::Of(0.03 / n);
  bc.dry4 = {0.4, 0.6};
  bc.dry5 = {0.03, 0.97};
  bc.dryLimit = 0.00016;
  return bc;
}

// Jitter factors of one sample for both strips, drawn in the engine's order, and the stage inputs.
struct SampleDraws
{
  dsp::SubStepJitter cross[2], env[2], gain[2], wet[2], dry[2];
  double in[2];

  SampleDraws(dsp::RandomState& rng, int n, int i)
  {
    // Bursts with silence and a flip of sign keep every branch of the dead zone and slew limit busy.
    const double t = i / 48000.0;
    const double burst = (i / 300) % 3 == 0 ? 0.0 : 1.0;
    in[0] = burst * 0.9 * std::sin(2 * M_PI * 220 * t);
    in[1] = 0.6 * std::sin(2 * M_PI * 3000 * t + 1);
    for (int s = 0; s < 2; ++s)
    {
      cross[s].DrawSmooth(rng, 0.5, n);
      env[s].DrawSmooth(rng, 0.5, n);
      gain[s].DrawSmooth(rng, 0.5, n);
      wet[s].DrawLinear(rng, 0.5, n);
      dry[s].DrawSmooth(rng, 0.5, n);
    }
  }
};

// One strip's stage states and results of a sample (envelope, gain, wet, dry and dry feedback), run
// as the running lane s of the two-lane passes; the other lane runs on and must not touch lane s.
struct StripRun
{
  dsp::CompressorState comp[2];
  dsp::FilterStates z[2];
  dsp::WetState wet[2];
  dsp::DryState dry[2];
  double dryFeedback[2] = {0.0, 0.0};
  double out[5] = {};

  void Step(const dsp::FilterBank& bank, const dsp::BlockConstants& bc, const dsp::StripConstants (&sc)[2],
            const SampleDraws& d, int s)
  {
    const dsp::LaneMask runs{s == 0, s == 1};
    double e[2], g[2];
    dsp::RunDetectorPair(comp, z, bank, bc, sc, &d.cross, &d.env, &d.in, &e, 1, runs);
    dsp::RunGainComputerPair(comp, bc, sc, &d.gain, &e, &g, 1, runs);
    double w[2] = {g[0] * d.in[0], g[1] * d.in[1]};
    const double removed[2] = {d.in[0] - w[0], d.in[1] - w[1]};
    dsp::RunWetStagePair(wet, bc, sc, &d.wet, &w, &removed, 1, runs);
    double y[2] = {d.in[0], d.in[1]};
    dsp::RunDryStagePair(dry, z, bank, bc, sc, &d.dry, &y, dryFeedback, 1, runs);
    const double r[5] = {e[s], g[s], w[s], y[s], dryFeedback[s]};
    std::copy(r, r + 5, out);
  }
};

// The filter bank at N sub-steps with different side-chain filters per strip.
dsp::FilterBank BankFor(int n)
{
  dsp::FilterBank bank;
  bank.Redesign(48000.0f, n);
  bank.DesignSidechain(0, 80.0, 48000.0f);
  bank.DesignSidechain(1, 10.0, 48000.0f);
  return bank;
}

// Side-chain filter positions (before the detector) of strips 0 and 1: equal and differing.
constexpr bool kPositions[4][2] = {{false, false}, {true, true}, {false, true}, {true, false}};

// Filter bank and constants of a stage test at an "OverSampling" index and side-chain filter positions.
struct StageSetup
{
  int n;
  dsp::FilterBank bank;
  dsp::BlockConstants bc;
  dsp::StripConstants sc[2];

  StageSetup(int os, const bool (&position)[2])
    : n(dsp::SubStepsForOversampling(os, 8)), bank(BankFor(n)), bc(BlockFor(n)), sc{StripFor(0), StripFor(1)}
  {
    sc[0].filterBeforeDetector = position[0];
    sc[1].filterBeforeDetector = position[1];
  }
};

TEST(LanesTest, PairedLanesGiveTheBitsOfEachStripAloneAndALaneThatDoesNotRunKeepsItsStates)
{
  for (int os = 0; os < 5; ++os)
    for (const auto& position : kPositions)
    {
      const StageSetup t(os, position);
      const int n = t.n;
      const dsp::FilterBank& bank = t.bank;
      const dsp::BlockConstants& bc = t.bc;
      const dsp::StripConstants(&sc)[2] = t.sc;

      dsp::CompressorState pairComp[2];
      dsp::FilterStates pairZ[2];
      dsp::WetState pairWet[2];
      dsp::DryState pairDry[2];
      double dryFeedbackPair[2] = {0.0, 0.0};
      StripRun alone[2];
      dsp::RandomState rng;
      for (int i = 0; i < 3000; ++i)
      {
        const SampleDraws d(rng, n, i);
        double envelopePair[2];
        dsp::RunDetectorPair(pairComp, pairZ, bank, bc, sc, &d.cross, &d.env, &d.in, &envelopePair);
        double gainPair[2];
        dsp::RunGainComputerPair(pairComp, bc, sc, &d.gain, &envelopePair, &gainPair);
        double wetPair[2] = {gainPair[0] * d.in[0], gainPair[1] * d.in[1]};
        const double removed[2] = {d.in[0] - wetPair[0], d.in[1] - wetPair[1]};
        dsp::RunWetStagePair(pairWet, bc, sc, &d.wet, &wetPair, &removed);
        double dryPair[2] = {d.in[0], d.in[1]};
        dsp::RunDryStagePair(pairDry, pairZ, bank, bc, sc, &d.dry, &dryPair, dryFeedbackPair);
        for (int s = 0; s < 2; ++s)
        {
          alone[s].Step(bank, bc, sc, d, s);
          const double pair[5] = {envelopePair[s], gainPair[s], wetPair[s], dryPair[s], dryFeedbackPair[s]};
          for (int v = 0; v < 5; ++v)
            ASSERT_EQ(Bits(pair[v]), Bits(alone[s].out[v]))
              << "N " << n << " strip " << s << " value " << v << " sample " << i << " filter first "
              << position[0] << "/" << position[1];
        }
      }
      // The lane that did not run still holds its first states.
      const dsp::CompressorState freshComp;
      const dsp::FilterStates freshZ;
      for (int s = 0; s < 2; ++s)
      {
        EXPECT_EQ(std::memcmp(&alone[s].comp[1 - s], &freshComp, sizeof freshComp), 0);
        EXPECT_EQ(std::memcmp(&alone[s].z[1 - s], &freshZ, sizeof freshZ), 0);
        EXPECT_EQ(alone[s].dryFeedback[1 - s], 0.0);
      }
    }
}

TEST(LanesTest, PairedToneStageGivesTheBitsOfEachStripAlone)
{
  // Each strip alone runs as the only running lane of one shared state, so a write reaching the other lane shows.
  for (int os = 0; os < 5; ++os)
  {
    StageSetup t(os, kPositions[0]);
    dsp::BlockConstants& bc = t.bc;
    bc.g = {0.3, 0.7};
    bc.slow = {0.01, 0.99};
    bc.slow3 = dsp::OnePoleCoef::Of(0.003 * bc.g.k);
    for (int s = 0; s < 2; ++s)
    {
      t.sc[s].depth = s == 0 ? 0.4 : 1.3;
      t.sc[s].wetFade = s == 0 ? 1.0 : 0.6;
      t.sc[s].dryGain = s == 0 ? 0.0 : 0.35;
      t.sc[s].accentAmount = 0.075 * std::min(1.0, t.sc[s].depth);
    }
    dsp::ToneConstants tc;
    tc.Set(0, t.sc[0]);
    tc.Set(1, t.sc[1]);
    dsp::ToneState pair;
    dsp::ToneState alone;
    dsp::RandomState rng;
    for (int i = 0; i < 3000; ++i)
    {
      const SampleDraws d(rng, t.n, i);
      const double inScaled[2] = {d.in[0], d.in[1]};
      const double wet[2] = {0.7 * d.in[0], d.in[1] * d.in[1]};
      const double dry[2] = {0.5 * d.in[1], -0.25 * d.in[0]};
      const double envelope[2] = {std::fabs(d.in[0]), 0.5 + 0.5 * d.in[1]};
      if (i % 1000 == 500)
      {
        // A strip switched off clears only its own lane.
        pair.Clear(i / 1000 % 2, 0.0);
        alone.Clear(i / 1000 % 2, 0.0);
      }
      double work[2] = {wet[0], wet[1]};
      dsp::RunToneStagePair(pair, t.bank, bc, tc, &inScaled, &work, &dry, &envelope);
      for (int s = 0; s < 2; ++s)
      {
        double aloneWork[2] = {wet[0], wet[1]};
        dsp::RunToneStagePair(alone, t.bank, bc, tc, &inScaled, &aloneWork, &dry, &envelope, 1, {s == 0, s == 1});
        ASSERT_EQ(Bits(work[s]), Bits(aloneWork[s])) << "N " << t.n << " strip " << s << " sample " << i;
      }
    }
    EXPECT_EQ(std::memcmp(&pair, &alone, sizeof(pair)), 0) << "states differ at N " << t.n;
  }
}

// Hash of every result of both strips run alone, for each N and filter position, 3000 samples each.
std::uint64_t HashOfStripsAlone()
{
  std::uint64_t h = 14695981039346656037ull;
  for (int os = 0; os < 5; ++os)
    for (const auto& position : kPositions)
    {
      const StageSetup t(os, position);
      StripRun alone[2];
      dsp::RandomState rng;
      for (int i = 0; i < 3000; ++i)
      {
        const SampleDraws d(rng, t.n, i);
        for (int s = 0; s < 2; ++s)
        {
          alone[s].Step(t.bank, t.bc, t.sc, d, s);
          for (double v : alone[s].out)
            h = (h ^ Bits(v)) * 1099511628211ull;
        }
      }
    }
  return h;
}

TEST(LanesTest, OneStripAloneGivesTheBitsOfTheFormerScalarStages)
{
  // Recorded from the one-strip scalar stage code that the two-lane code replaced.
  EXPECT_EQ(HashOfStripsAlone(), 0xa24f7d417826c049ull);
}

} // namespace

// Hash of the wet stage's outputs and states, both strips paired, while "Wet Sat" goes off long
// enough for its smoothers to settle at zero and comes back on, for each N.
std::uint64_t HashOfWetStageSwitchedOffAndOn()
{
  std::uint64_t h = 14695981039346656037ull;
  for (int os = 0; os < 5; ++os)
  {
    StageSetup t(os, kPositions[0]);
    dsp::WetState wet[2];
    dsp::RandomState rng;
    const dsp::StripConstants on[2] = {t.sc[0], t.sc[1]};
    for (int i = 0; i < 12000; ++i)
    {
      const bool off = i >= 2000 && i < 9000;
      for (int s = 0; s < 2; ++s)
      {
        t.sc[s].wetSat = off ? 0.0 : on[s].wetSat;
        t.sc[s].wetAmount = off ? 0.0 : on[s].wetAmount;
      }
      const SampleDraws d(rng, t.n, i);
      double work[2] = {0.5 * d.in[0], 0.5 * d.in[1]};
      const double removed[2] = {d.in[0] - work[0], d.in[1] - work[1]};
      dsp::RunWetStagePair(wet, t.bc, t.sc, &d.wet, &work, &removed);
      for (const dsp::WetState& w : wet)
        for (double v : {w.w1, w.w2, w.w3, w.w4, w.prevDrive})
          h = (h ^ Bits(v)) * 1099511628211ull;
      h = (h ^ Bits(work[0])) * 1099511628211ull;
      h = (h ^ Bits(work[1])) * 1099511628211ull;
    }
  }
  return h;
}

TEST(LanesTest, WetStageSwitchedOffAndOnKeepsTheBitsOfTheFullLoop)
{
  // Recorded from the wet stage that ran every sub-step, also with no drive.
  EXPECT_EQ(HashOfWetStageSwitchedOffAndOn(), 0x388c134df98145f9ull);
}
