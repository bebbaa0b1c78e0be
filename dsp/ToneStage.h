#pragma once
// Last part of an active strip: envelope-driven blend with a band-filtered
// reconstruction ("Temph"), wet fade, dry mix, high-frequency accent and slow stage.
// Both strips' states sit interleaved (element [s] is strip s), so the two strips run as one Pair pass.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"

namespace dsp {

// The tone stage's biquads, in the order of their states in ToneState.
enum EToneFilter
{
  kToneBand1750,
  kToneBand13200,
  kToneBand672,
  kToneBand9000,
  kToneBand275,
  kToneHighPass20,
  kNumToneFilters
};

struct ToneState
{
  alignas(16) double t1[2] = {kTiny, kTiny};          // one-pole low-pass of the output
  alignas(16) double prevLowPass[2] = {kTiny, kTiny}; // t1 of the previous sample
  alignas(16) double t2[2] = {0.0, 0.0};              // one-pole low-pass of the accent signal
  alignas(16) double s1[2] = {0.0, 0.0};              // slow signed average
  alignas(16) double s2[2] = {0.0, 0.0};              // slow magnitude average, stored after the parabolic sine
  alignas(16) double t3[2] = {kTiny, kTiny};          // low-pass of the slow component
  alignas(16) double z1[kNumToneFilters][2];          // biquad states
  alignas(16) double z2[kNumToneFilters][2];

  ToneState();
  // Both strips: the smoothers and biquad states to 0; prevLowPass and s2 are kept.
  void Reset();
  // Strip s switched off: the slow stage cleared and the previous low-pass set.
  void Clear(int s, double prevLowPassValue);
};

// Per-strip constants of the stage, interleaved like the states; set once per block.
struct ToneConstants
{
  alignas(16) double depth[2] = {0.0, 0.0};
  alignas(16) double wetFade[2] = {0.0, 0.0};
  alignas(16) double dryGain[2] = {0.0, 0.0};
  alignas(16) double accentAmount[2] = {0.0, 0.0};

  void Set(int s, const StripConstants& sc);
};

// Both strips over count frames, a lane pair per frame: work holds the wet signals and receives the
// strips' outputs.
void RunToneStagePair(ToneState& st, const FilterBank& bank, const BlockConstants& bc, const ToneConstants& tc,
                      const double (*inScaled)[2], double (*work)[2], const double (*dry)[2],
                      const double (*envelope)[2], int count = 1, LaneMask runs = {});

} // namespace dsp
