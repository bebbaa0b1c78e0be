// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small fixture for the stage kernels and their passes: stage settings that differ between the strips
// in every switch the stages read, a filter bank, and per-frame draws and inputs.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/Compressor.h"
#include "dsp/DryStage.h"
#include "dsp/FilterBank.h"
#include "dsp/LaneState.h"
#include "dsp/Random.h"
#include "dsp/SubSteps.h"
#include "dsp/ToneStage.h"
#include "dsp/WetStage.h"

namespace stagefixture {

inline std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The settings of a stage test: independent strips that differ in every switch the stages read.
inline dsp::BlockParams ParamsFor(const bool (&filterBeforeDetector)[2])
{
  dsp::BlockParams p;
  p.linked = false;
  for (int s = 0; s < 2; ++s)
  {
    dsp::StripParams& P = p.strip[s];
    P.attackMs = s == 0 ? 10.0 : 50.0;
    P.releaseMs = s == 0 ? 300.0 : 1000.0;
    P.autoRelease = s == 1;
    if (s == 1)
      P.syncReleaseBeats = 1.0;
    P.thresholdGain = s == 0 ? 0.05 : 0.3;
    P.filterBeforeDetector = filterBeforeDetector[s];
    P.wetSat = s == 0 ? 0.4 : 1.0;
    P.wetGain = s == 0 ? 1.0 : 1.4;
    P.drySat = s == 0 ? 0.15 : 1.0;
    P.dryGain = s == 0 ? 1.0 : 0.0669;  // the dry stage faded fully in, and about half
  }
  return p;
}

// Block constants of a stage test at N sub-steps at 48 kHz.
inline dsp::BlockConstants BlockFor(int n)
{
  dsp::BlockConstants bc;
  bc.Prepare(48000.0f, n, 48000.0 / 44100.0, dsp::OnePoleCoef::Of(2e-5));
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
    in[0] = burst * 0.9 * std::sin(2 * std::numbers::pi * 220 * t);
    in[1] = 0.6 * std::sin(2 * std::numbers::pi * 3000 * t + 1);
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

// Whether lane s of every value of two kept states holds the same bits.
template <class State>
bool SameLane(const State& a, const State& b, int s)
{
  using Values = std::array<dsp::LanePair, sizeof(State) / sizeof(dsp::LanePair)>;
  const Values x = std::bit_cast<Values>(a);
  const Values y = std::bit_cast<Values>(b);
  for (std::size_t i = 0; i < x.size(); ++i)
    if (Bits(x[i].v[s]) != Bits(y[i].v[s]))
      return false;
  return true;
}

// Filter bank, constants and stage settings of a stage test at an "OverSampling" index and side-chain
// filter positions.
struct StageSetup
{
  static constexpr double kTempoBpm = 120.0;

  int n;
  dsp::FilterBank bank;
  dsp::BlockParams params;
  dsp::BlockConstants bc;
  dsp::CompressorSettings compressor;
  dsp::WetSettings wet;
  dsp::DrySettings dry;
  dsp::ToneSettings tone;

  StageSetup(int os, const bool (&position)[2])
    : n(dsp::SubStepsForOversampling(os, 8)), bank(BankFor(n)), params(ParamsFor(position)), bc(BlockFor(n))
  {
    compressor.Prepare(bc, params, kTempoBpm);
    wet.Prepare(bc, params);
    dry.Prepare(bc, params);
    tone.Prepare(bc, params);
  }
};

} // namespace stagefixture
