// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared table of 32 biquad coefficient slots and its design rules
// (bilinear transform with pre-warping). The biquads' states live in the states of the stages that run them.

#include <limits>

#include "dsp/Primitives.h"

namespace dsp {

inline constexpr int kNumFilterSlots = 32;

// Slot assignment of the table.
enum EFilterSlot
{
  kSlotSidechain0 = 0,    // side-chain high-pass of strip 0, base rate, every block
  kSlotSidechain1 = 1,    // side-chain high-pass of strip 1
  kSlotBand1750 = 2,      // tone-stage band-passes, base rate
  kSlotBand13200 = 3,
  kSlotBand672 = 4,
  kSlotBand9000 = 5,
  kSlotHighPass20 = 6,    // slow-stage high-pass
  kSlotBand275 = 7,
  kSlotDetectorLowPass0 = 9,  // detector low-passes 9..13 at N times the rate
  kSlotDetectorLowPass1 = 10,
  kSlotDetectorLowPass2 = 11,
  kSlotDetectorLowPass3 = 12,
  kSlotDetectorLowPass4 = 13,
  kSlotDryLowPass = 20    // dry loop low-pass at N times the rate
};

enum EFilterKind
{
  kLowPass,
  kHighPass,
  kBandPass
};

// Design from the normalised frequency ratio fc / rate: K = tan(pi * ratio); every coefficient flushed.
BiquadCoefs DesignFromRatio(EFilterKind kind, double ratio, double q);

// |H| of a design at freqHz for a filter running at rateHz.
double MagnitudeAt(const BiquadCoefs& c, double freqHz, double rateHz);

struct FilterBank
{
  BiquadCoefs slot[kNumFilterSlots];

  // Fixed filters: the sub-step low-passes at rate N * fs and the tone and slow filters at fs.
  void Redesign(float sampleRateF, int subSteps);
  // Side-chain high-pass (Q 0.6071) of one strip at the base rate; below 11 Hz means 10 Hz.
  // Called every block; the design is kept while the cutoff and the rate stay as they were.
  void DesignSidechain(int strip, double cutoffHz, float sampleRateF);

private:
  // The cutoff and rate each side-chain slot was last designed for (none yet: NaN).
  double mSidechainHz[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  float mSidechainRate[2] = {0.0f, 0.0f};
};

} // namespace dsp
