#pragma once
// The passes of the stages over a chunk of frames: each runs a stage's kernel frame by frame on both
// strips (lane s is strip s), staging the kernel's arguments for the C library's sines and
// logarithms and taking those calls in groups, so no vector state waits in a register across a call.
// Per-frame values are lane pairs: element [i][s] is frame i of strip s (or channel s for the clipper).
// Only the lanes in runs write their states back.

#include "dsp/BlockConstants.h"
#include "dsp/Clipper.h"
#include "dsp/Compressor.h"
#include "dsp/DryStage.h"
#include "dsp/FilterBank.h"
#include "dsp/LaneMask.h"
#include "dsp/Random.h"
#include "dsp/ToneStage.h"
#include "dsp/WetStage.h"

namespace dsp {

// The detectors: envelope receives the frames' envelopes. In the lanes of restarts (a bypassed strip
// whose detector runs) the attack/release state rests at 1 after every frame.
void RunDetectorPair(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const SubStepJitter (*crossfadeJitter)[2],
                     const SubStepJitter (*envelopeJitter)[2], const double (*detectorInput)[2],
                     double (*envelope)[2], int count = 1, LaneMask runs = {}, LaneMask restarts = {false, false});

// The gain computers: gain receives the frames' gains.
void RunGainComputerPair(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                         const SubStepJitter (*jitter)[2], const double (*envelope)[2], double (*gain)[2],
                         int count = 1, LaneMask runs = {});

// The wet stages: compressed receives the shaped, wet-gained signals.
void RunWetStagePair(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                     const SubStepJitter (*jitter)[2], double (*compressed)[2], const double (*removed)[2],
                     int count = 1, LaneMask runs = {});

// The dry stages: keyMix receives the dry signals (before the dry gain); dryFeedback carries the
// stage's output from frame to frame.
void RunDryStagePair(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const SubStepJitter (*jitter)[2], double (*keyMix)[2],
                     double (&dryFeedback)[2], int count = 1, LaneMask runs = {});

// The tone stages: work holds the wet signals and receives the strips' outputs.
void RunToneStagePair(ToneState& st, const FilterBank& bank, const BlockConstants& bc, const ToneConstants& tc,
                      const double (*inScaled)[2], double (*work)[2], const double (*dry)[2],
                      const double (*envelope)[2], int count = 1, LaneMask runs = {});

// The output clipper of both channels when "Clip" is above 1 %, frame i with jitter[i]; pre holds the
// clipped samples on return.
void RunClippers(ClipperState (&st)[2], const BlockConstants& bc, const ClipperJitter* jitter, double (*pre)[2],
                 int count);

} // namespace dsp
