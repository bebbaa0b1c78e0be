#pragma once
// The compressor of the strips: the detector turns the detector input into an
// envelope (excess over the threshold in dB, attack/release), the gain computer
// turns the envelope into a gain. Both run on sub-steps.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

struct CompressorState
{
  double prevInput = kTiny;      // detector input of the previous sample (after the boost)
  double prevLevel = kTiny;      // detector level of the previous sample
  double prevEnvelope = kTiny;   // envelope of the previous sample, as seen by the gain computer
  double lastSample = kTiny;     // detector input before the boost, for the activity measure
  double activity = kTiny;       // A0
  double slowActivity = kTiny;   // A1
  double boost = kTiny;          // A2
  double envState = 1.0;         // E, the attack/release state
  double h3 = 0.0, h4 = 0.0, h5 = 0.0, h6 = 0.0;  // half-sample averages

  // Clearing on reset: the previous-sample values survive.
  void Reset()
  {
    lastSample = 0.0;
    activity = 0.0;
    slowActivity = 0.0;
    boost = 0.0;
    envState = 0.0;
    h3 = h4 = h5 = h6 = 0.0;
  }
};

// Both strips' detectors in lockstep (lane s = strip s) over count frames, a lane pair per frame, each
// lane at its own side-chain filter position; envelope receives the frames' envelopes.
// Only the lanes in runs keep their new states; in the lanes of restarts (a bypassed strip whose detector
// runs) the attack/release state rests at 1 after every frame.
void RunDetectorPair(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const SubStepJitter (*crossfadeJitter)[2],
                     const SubStepJitter (*envelopeJitter)[2], const double (*detectorInput)[2],
                     double (*envelope)[2], int count = 1, LaneMask runs = {}, LaneMask restarts = {false, false});

// Both strips' gain computers in lockstep over count frames: arc-interpolated 1 / (1 + envelope),
// limited by the threshold.
void RunGainComputerPair(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                         const SubStepJitter (*jitter)[2], const double (*envelope)[2], double (*gain)[2],
                         int count = 1, LaneMask runs = {});

} // namespace dsp
