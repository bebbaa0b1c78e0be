#pragma once
// The engine's per-block parameter snapshot: plain values already converted
// from the parameter units (gains as linear factors, percentages as 0..1).

namespace dsp {

// One channel strip's parameter set ("L ..." or "R ...").
struct StripParams
{
  double wetGain = 1.0;              // linear factor of "Wet Gain"
  double dryGain = 0.0;              // linear factor of "Dry Gain"
  double thresholdGain = 1.0;        // exp(-dB * kDbToGain): a level 0..36 dB below full scale
  double attackMs = 20.0;
  double releaseMs = 320.0;
  double sidechainHz = 10.0;         // side-chain high-pass cutoff
  int bypass = 0;                    // int(1 - "Bypass"): 0 means the strip runs
  double wetSat = 0.0;               // 0..1
  double drySat = 0.0;               // 0..1
  int feedBack = 1;                  // "FeedBack": 1 feed-forward detection, 0 feedback detection
  int sidechainFeedbackMode = 0;     // 1 filters before detection, 0 after
  int autoRelease = 0;
  int syncReleaseIndex = 0;          // 0 "BUS", 1..6 note values 1/1 .. 1/32
  int sidechainInput = 0;            // 0 "ch 1", 1 "ch 2", 2 "ext 1", 3 "ext 2"
  double sidechainBlend = 0.0;       // 0..1
};

struct BlockParams
{
  int bypassAll = 0;                 // int(1 - "Power"): 1 passes the raw input
  double clipAmount = 0.0;           // "Clip" / 100
  double temphAmount = 0.0;          // "Temph" / 100
  double levelCalibrationGain = 1.0; // exp(-value * kDbToGain)
  int delta = 0;
  int channelLink = 0;               // 1 independent strips, 0 strips follow one averaged envelope
  int midSide = 0;
  double inputGain = 1.0;            // linear factor
  double outputGain = 1.0;           // linear factor
  double noiseAmountSquared = 0.09;  // "Noise Amount" squared
  int overSampling = 0;              // 0..4
  StripParams strip[2];              // [0] L-prefixed, [1] R-prefixed parameters
};

// dB to linear factor: exp(dB * kDbToGain) = 10^(dB/20).
inline constexpr double kDbToGain = 0.1151292546497;

} // namespace dsp
