// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The passes of the stages over a chunk of frames: each runs a stage's kernel frame by frame on both
// strips (lane s is strip s), staging the kernel's arguments for the C library's sines and
// logarithms and taking those calls in groups, so no vector state waits in a register across a call.
// Per-frame values are lane pairs: element [i][s] is frame i of strip s (or channel s for the clipper).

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

// Each pass loads its stage's states into a register copy, runs the chunk's count frames on it and
// stores it back for the lanes in runs.

// The detectors (see DetectorIO).
void RunDetectorPair(DetectorState& st, const CompressorSettings& cs, const FilterBank& bank, const BlockConstants& bc,
                     const DetectorIO& io, int count = 1, LaneMask runs = {});

// The gain computers.
void RunGainComputerPair(GainComputerState& st, const CompressorSettings& cs, const BlockConstants& bc,
                         const GainComputerIO& io, int count = 1, LaneMask runs = {});

// The wet stages.
void RunWetStagePair(WetState& st, const WetSettings& ws, const BlockConstants& bc, const WetIO& io, int count = 1,
                     LaneMask runs = {});

// The dry stages.
void RunDryStagePair(DryState& st, const DrySettings& ds, const FilterBank& bank, const BlockConstants& bc,
                     const DryIO& io, int count = 1, LaneMask runs = {});

// The tone stages.
void RunToneStagePair(ToneState& st, const ToneSettings& ts, const FilterBank& bank, const BlockConstants& bc,
                      const ToneIO& io, int count = 1, LaneMask runs = {});

// The output clipper of both channels, while it runs (ClipperSettings::Runs).
void RunClippers(ClipperState& st, const ClipperSettings& cs, const BlockConstants& bc, const ClipperIO& io,
                 int count);

} // namespace dsp
