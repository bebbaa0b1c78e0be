// The two-strip forms against the one-strip forms: every lane of a Pair operation, and every
// paired stage, must give the bits the scalar code gives for that strip.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/Compressor.h"
#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"
#include "dsp/Saturation.h"
#include "dsp/SubSteps.h"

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

TEST(LanesTest, PairedStagesGiveTheBitsOfOneStripAtATime)
{
  dsp::FilterBank bank;
  for (int os = 0; os < 5; ++os)
    for (bool before : {false, true})
    {
      const int n = dsp::SubStepsForOversampling(os, 8);
      bank.Redesign(48000.0f, n);
      bank.DesignSidechain(0, 80.0, 48000.0f);
      bank.DesignSidechain(1, 10.0, 48000.0f);
      dsp::BlockConstants bc;
      bc.subSteps = n;
      bc.subStepsD = n;
      bc.f = 1.0 / n;
      bc.arcDepth = dsp::ArcDepth(n);
      bc.slowAutoRelease = 1e-6;
      bc.fastAutoRelease = 5e-4;
      bc.slowCoef = 2e-5;
      bc.slowCoefComplement = 1.0 - bc.slowCoef;
      bc.slowCoefThird = bc.slowCoef / 3.0;
      bc.slowCoefThirdComplement = 1.0 - bc.slowCoefThird;
      bc.wet1 = 0.15, bc.wet1C = 0.85, bc.wet2 = 0.25 / n, bc.wet2C = 1.0 - bc.wet2;
      bc.wet3 = 0.5 / n, bc.wet3C = 1.0 - bc.wet3, bc.wet4 = 0.075, bc.wet4C = 0.925;
      bc.dry1 = 1.0 / n, bc.dry1C = 1.0 - bc.dry1, bc.dry2 = 0.4 / n, bc.dry2C = 1.0 - bc.dry2;
      bc.dry3 = 0.03 / n, bc.dry3C = 1.0 - bc.dry3, bc.dry4 = 0.4, bc.dry4C = 0.6, bc.dry5 = 0.03, bc.dry5C = 0.97;
      bc.dryLimit = 0.00016;
      const dsp::StripConstants sc[2] = {StripFor(0), StripFor(1)};
      dsp::StripConstants scb[2] = {sc[0], sc[1]};
      scb[0].filterBeforeDetector = before;
      scb[1].filterBeforeDetector = before;

      dsp::CompressorState pairComp[2], oneComp[2];
      dsp::FilterStates pairZ[2], oneZ[2];
      dsp::WetState pairWet[2], oneWet[2];
      dsp::DryState pairDry[2], oneDry[2];
      dsp::RandomState rng;
      dsp::SubStepJitter cross[2], env[2], gain[2], wet[2], dry[2];
      double dryFeedbackPair[2] = {0.0, 0.0}, dryFeedbackOne[2] = {0.0, 0.0};
      for (int i = 0; i < 3000; ++i)
      {
        // Bursts with silence and a flip of sign keep every branch of the dead zone and slew limit busy.
        const double t = i / 48000.0;
        const double burst = (i / 300) % 3 == 0 ? 0.0 : 1.0;
        const double in[2] = {burst * 0.9 * std::sin(2 * M_PI * 220 * t), 0.6 * std::sin(2 * M_PI * 3000 * t + 1)};
        for (int s = 0; s < 2; ++s)
        {
          cross[s].DrawSmooth(rng, 0.5, n);
          env[s].DrawSmooth(rng, 0.5, n);
          gain[s].DrawSmooth(rng, 0.5, n);
          wet[s].DrawLinear(rng, 0.5, n);
          dry[s].DrawSmooth(rng, 0.5, n);
        }
        double envelopePair[2];
        dsp::RunDetectorPair(pairComp, pairZ, bank, bc, scb, cross, env, in, envelopePair);
        double gainPair[2];
        dsp::RunGainComputerPair(pairComp, bc, scb, gain, envelopePair, gainPair);
        double wetPair[2] = {gainPair[0] * in[0], gainPair[1] * in[1]};
        const double removed[2] = {in[0] - wetPair[0], in[1] - wetPair[1]};
        dsp::RunWetStagePair(pairWet, bc, scb, wet, wetPair, removed);
        double dryPair[2] = {in[0], in[1]};
        dsp::RunDryStagePair(pairDry, pairZ, bank, bc, scb, dry, dryPair, dryFeedbackPair);
        for (int s = 0; s < 2; ++s)
        {
          const double e = dsp::RunDetector(oneComp[s], oneZ[s], bank, bc, scb[s], cross[s], env[s], in[s]);
          const double g = dsp::RunGainComputer(oneComp[s], bc, scb[s], gain[s], e);
          const double w = dsp::RunWetStage(oneWet[s], bc, scb[s], wet[s], g * in[s], in[s] - g * in[s]);
          const double d = dsp::RunDryStage(oneDry[s], oneZ[s], bank, bc, scb[s], dry[s], in[s], dryFeedbackOne[s]);
          ASSERT_EQ(Bits(envelopePair[s]), Bits(e)) << "N " << n << " strip " << s << " sample " << i;
          ASSERT_EQ(Bits(gainPair[s]), Bits(g)) << "N " << n << " strip " << s << " sample " << i;
          ASSERT_EQ(Bits(wetPair[s]), Bits(w)) << "N " << n << " strip " << s << " sample " << i;
          ASSERT_EQ(Bits(dryPair[s]), Bits(d)) << "N " << n << " strip " << s << " sample " << i;
          ASSERT_EQ(Bits(dryFeedbackPair[s]), Bits(dryFeedbackOne[s])) << "N " << n << " strip " << s;
        }
      }
    }
}

} // namespace
