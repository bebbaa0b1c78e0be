// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's per-block parameter snapshot: plain values already converted from the parameter
// units (gains as linear factors, percentages as 0..1) and switches and list entries already
// read, as what they mean.

#include <optional>

namespace dsp {

// The input a strip's detector hears as its key.
enum class EKeySource
{
  kChannel1,    // input 0, main left ("ch 1")
  kChannel2,    // input 1, main right ("ch 2")
  kExt1,        // input 2, side-chain ("ext 1")
  kExt2,        // input 3, side-chain ("ext 2")
  kOwnChannel,  // the strip's own main channel: input 0 for strip 0, input 1 for strip 1
};

// One channel strip's parameter set ("L ..." or "R ..."); the switches last, packed together.
struct StripParams
{
  double wetGain = 1.0;              // linear factor of "Wet Gain"
  double dryGain = 0.0;              // linear factor of "Dry Gain"
  double thresholdGain = 1.0;        // exp(-dB * kDbToGain): a level 0..36 dB below full scale
  double attackMs = 20.0;
  double releaseMs = 320.0;
  double sidechainHz = 10.0;         // side-chain high-pass cutoff
  double wetSat = 0.0;               // 0..1
  double drySat = 0.0;               // 0..1
  double sidechainBlend = 0.0;       // 0..1: share of the key in the detector's source
  std::optional<double> syncReleaseBeats; // the release's note value in beats (1/1 is 4); none: not synchronised
  EKeySource keySource = EKeySource::kChannel1;
  bool runs = true;                  // the strip processes; otherwise it passes its input ("Bypass" 0)
  bool feedForward = true;           // the detector hears the key mix; otherwise the key mix times the last gain
  bool filterBeforeDetector = false; // the side-chain high-pass filters the detector's input, not its level
  bool autoRelease = false;
};

struct BlockParams
{
  double clipAmount = 0.0;           // "Clip" / 100
  double temphAmount = 0.0;          // "Temph" / 100
  double levelCalibrationGain = 1.0; // exp(-value * kDbToGain)
  double inputGain = 1.0;            // linear factor
  double outputGain = 1.0;           // linear factor
  double noiseAmountSquared = 0.09;  // "Noise Amount" squared
  int overSampling = 0;              // "OverSampling" entry 0..4
  bool powered = true;               // otherwise the whole engine passes its raw input ("Power" 0)
  bool linked = true;                // strip 1 uses strip 0's settings and both follow one averaged envelope
  bool midSide = false;              // the strips process mid and side instead of left and right
  bool delta = false;                // outputs the processed signal minus the input
  StripParams strip[2];              // [0] L-prefixed, [1] R-prefixed parameters
};

// The parameter set strip s uses: linked, strip 1 uses strip 0's.
inline const StripParams& StripParamsOf(const BlockParams& params, int s)
{
  return params.strip[(s == 1 && !params.linked) ? 1 : 0];
}

// dB to linear factor: exp(dB * kDbToGain) = 10^(dB/20).
inline constexpr double kDbToGain = 0.1151292546497;

} // namespace dsp
