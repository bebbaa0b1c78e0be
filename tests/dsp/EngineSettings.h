// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Engine settings for the engine's tests, written directly as block snapshots: the plug-in's
// default settings and every stage working. Gains and levels are given in dB and converted as the
// plug-in converts its parameters, percentages as fractions, so that a setting here is the snapshot
// the plug-in makes of the same parameter values (tests/plugin checks that for these two).

#include <cmath>

#include "dsp/BlockParams.h"

namespace dsptest {

// dB to a linear factor: "Wet Gain", "Dry Gain", "Input Gain", "Output Gain".
inline double Gain(double db) { return std::exp(db * dsp::kDbToGain); }
// A level in dB below full scale as a linear factor: "Threshold", "Level Calibration".
inline double BelowFullScale(double db) { return std::exp(-db * dsp::kDbToGain); }

// The note values of "Sync Release" ("1/1" to "1/32") in beats of a 4/4 bar.
inline constexpr double kNoteBeats[] = {4.0, 2.0, 1.0, 0.5, 0.25, 0.125};

// The default settings: the snapshot's own defaults (powered, strips linked, running and
// feed-forward, unity gains, no saturation, tone stage or clipper, OverSampling 0, no synchronised
// release) with "Dry Gain" at -24 dB, "Noise Amount" 0.3, and the strips keyed from "ext 1" and
// "ext 2" (unheard: no key in the detectors' mix).
inline dsp::BlockParams DefaultSettings()
{
  dsp::BlockParams p;
  p.noiseAmountSquared = 0.3 * 0.3;
  for (dsp::StripParams& s : p.strip)
    s.dryGain = Gain(-24);
  p.strip[0].keySource = dsp::EKeySource::kExt1;
  p.strip[1].keySource = dsp::EKeySource::kExt2;
  return p;
}

// Every stage working: deep threshold, wet and dry saturation, tone stage, clipper, mid/side, strips linked.
inline dsp::BlockParams AllStagesSettings(int overSampling)
{
  dsp::BlockParams p = DefaultSettings();
  for (dsp::StripParams& s : p.strip)
  {
    s.thresholdGain = BelowFullScale(30);
    s.wetSat = 0.6;
    s.drySat = 0.7;
    s.dryGain = Gain(-6);
    s.wetGain = Gain(3);
  }
  p.temphAmount = 0.8;
  p.clipAmount = 1.0;
  p.midSide = true;
  p.linked = true;
  p.overSampling = overSampling;
  return p;
}

} // namespace dsptest
