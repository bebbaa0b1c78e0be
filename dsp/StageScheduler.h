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
#include "dsp/StageIO.h"
#include "dsp/ToneStage.h"
#include "dsp/WetStage.h"

namespace dsp {

// The detectors (see DetectorIO).
void RunDetectorPair(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const DetectorIO& io, int count = 1, LaneMask runs = {});

// The gain computers.
void RunGainComputerPair(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                         const GainComputerIO& io, int count = 1, LaneMask runs = {});

// The wet stages.
void RunWetStagePair(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2], const WetIO& io,
                     int count = 1, LaneMask runs = {});

// The dry stages; dryFeedback carries the stage's output from frame to frame.
void RunDryStagePair(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], double (&dryFeedback)[2], const DryIO& io, int count = 1,
                     LaneMask runs = {});

// The tone stages.
void RunToneStagePair(ToneState& st, const FilterBank& bank, const BlockConstants& bc, const ToneConstants& tc,
                      const ToneIO& io, int count = 1, LaneMask runs = {});

// The output clipper of both channels when "Clip" is above 1 %.
void RunClippers(ClipperState (&st)[2], const BlockConstants& bc, const ClipperIO& io, int count);

} // namespace dsp
