#pragma once
// A small fixture for the stage kernels and their passes: block and strip constants that differ
// between the strips in every switch the stages read, a filter bank, and per-frame draws and inputs.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/Random.h"
#include "dsp/SubSteps.h"

namespace stagefixture {

inline std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Strip constants that differ between the strips in every switch the stages read.
inline dsp::StripConstants StripFor(int s)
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
inline dsp::BlockConstants BlockFor(int n)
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

// The filter bank at N sub-steps with different side-chain filters per strip.
inline dsp::FilterBank BankFor(int n)
{
  dsp::FilterBank bank;
  bank.Redesign(48000.0f, n);
  bank.DesignSidechain(0, 80.0, 48000.0f);
  bank.DesignSidechain(1, 10.0, 48000.0f);
  return bank;
}

// Side-chain filter positions (before the detector) of strips 0 and 1: equal and differing.
inline constexpr bool kPositions[4][2] = {{false, false}, {true, true}, {false, true}, {true, false}};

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

} // namespace stagefixture
