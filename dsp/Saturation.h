#pragma once
// Parallel colouring of one strip: the wet stage saturates the compressed signal
// and applies the wet gain; the dry stage builds the uncompressed parallel signal.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

struct WetState
{
  double w1 = kTiny;         // smoother of 2 * compressed - input
  double w2 = kTiny;         // sub-step smoother of the interpolated drive
  double w3 = kTiny;         // sub-step smoother of the saturation residue
  double w4 = kTiny;         // smoother of the high-pass split
  double prevDrive = kTiny;  // wet drive of the previous sample

  void Reset() { w1 = w2 = w3 = w4 = 0.0; }
};

struct DryState
{
  double d1 = 0.0;           // slew-limited follower smoother
  double d2 = kTiny, d3 = kTiny;  // leaky sub-step accumulators
  double d4 = kTiny, d5 = kTiny;  // smoothers of the dry difference
  double prevDifference = kTiny;

  void Reset() { d1 = d2 = d3 = d4 = d5 = 0.0; }
};

// Both strips' wet stages in lockstep (lane s = strip s) over count frames; jitter, compressed and removed
// hold a lane pair per frame, and compressed receives the shaped, wet-gained signals.
void RunWetStagePair(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                     const SubStepJitter (*jitter)[2], double (*compressed)[2], const double (*removed)[2],
                     int count = 1, LaneMask runs = {});

// Both strips' dry stages in lockstep over count frames; keyMix receives the dry signals (before the dry
// gain), dryFeedback carries the stage's output from frame to frame.
void RunDryStagePair(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const SubStepJitter (*jitter)[2], double (*keyMix)[2],
                     double (&dryFeedback)[2], int count = 1, LaneMask runs = {});

} // namespace dsp
