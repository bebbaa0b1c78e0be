// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Last part of an active strip: envelope-driven blend with a band-filtered
// reconstruction ("Temph"), wet fade, dry mix, high-frequency accent and slow stage.
// Both strips' states sit interleaved (element [s] is strip s); the kernel runs them as one two-lane
// pass and makes no library call.

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/FilterBank.h"
#include "dsp/LaneState.h"
#include "dsp/Lanes.h"

namespace dsp {

// The tone stage's biquads, in the order of their states in ToneStateOf.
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

// The filter bank's slot of each tone-stage biquad.
inline constexpr int kToneSlot[kNumToneFilters] = {kSlotBand1750, kSlotBand13200, kSlotBand672,
                                                   kSlotBand9000, kSlotBand275,   kSlotHighPass20};

// Both strips' tone-stage states (see LaneState.h).
template <class L>
struct ToneStateOf
{
  L t1 = kTiny;                              // one-pole low-pass of the output
  L prevLowPass = kTiny;                     // t1 of the previous sample
  L t2 = 0.0;                                // one-pole low-pass of the accent signal
  L s1 = 0.0;                                // slow signed average
  L s2 = 0.0;                                // slow magnitude average, stored after the parabolic sine
  L t3 = kTiny;                              // low-pass of the slow component
  BiquadStateOf<L> filter[kNumToneFilters];  // in the order of EToneFilter

  // Both strips: the smoothers and biquad states to 0; prevLowPass and s2 are kept.
  void Reset()
  {
    t1 = t2 = s1 = t3 = 0.0;
    for (BiquadStateOf<L>& z : filter)
      z = {0.0, 0.0};
  }
  // Strip s switched off: the slow stage cleared and the previous low-pass set.
  void Clear(int s, double prevLowPassValue)
  {
    s1.v[s] = 0.0;
    s2.v[s] = 0.0;
    prevLowPass.v[s] = prevLowPassValue;
  }
};
using ToneState = ToneStateOf<LanePair>;

// The tone stage's per-block values, both strips side by side.
struct ToneSettings
{
  LanePair depth;              // "Temph" / 2 plus the wet gain's boost, up to 1
  LanePair wetFade;            // fades the wet signal in over the lowest 1 dB of "Wet Gain"
  LanePair dryGain;            // "Dry Gain" as a factor
  LanePair accentAmount;       // 0.075 clamp(depth, 0, 1)
  OnePoleCoef slowLowPass;     // 0.003 g

  void Prepare(const BlockConstants& bc, const BlockParams& params);
};

// The tone stage of both strips, one frame at a time, on a pass's register copy of the states.
class ToneKernel
{
public:
  ToneKernel(const ToneSettings& ts, const FilterBank& bank, const BlockConstants& bc)
    : mTs(ts),
      mFilter{Coefs(bank, kToneBand1750), Coefs(bank, kToneBand13200), Coefs(bank, kToneBand672),
              Coefs(bank, kToneBand9000), Coefs(bank, kToneBand275), Coefs(bank, kToneHighPass20)},
      mDepth(ts.depth.Load()), mWetFade(ts.wetFade.Load()), mDryGain(ts.dryGain.Load()),
      mAccentAmount(ts.accentAmount.Load()), mG(bc.g.k), mGComplement(bc.g.complement), mSlowCoef(bc.slow.k),
      mSlowComplement(bc.slow.complement)
  {
  }

  // The strips' outputs from their scaled inputs, wet signals, dry signals and envelopes.
  Pair Frame(ToneStateOf<Pair>& st, Pair in, Pair wet, Pair dry, Pair envelope) const
  {
    const Pair g = mG, gComplement = mGComplement, slowCoef = mSlowCoef, slowCoefComplement = mSlowComplement;
    // Reconstruction of the input from the band-filtered difference to the wet signal.
    const Pair e = in - wet;
    const Pair y2 = Filter(st, kToneBand1750, e);
    const Pair y3 = Filter(st, kToneBand13200, e);
    const Pair y4 = Filter(st, kToneBand672, e);
    const Pair y5 = Filter(st, kToneBand9000, e);
    const Pair y7 = Filter(st, kToneBand275, e);
    const Pair rec = in - (y3 + y4 * mDepth + y5 + y7 + y2) * 0.5;

    const Pair b = SmoothClamped(mDepth * envelope);
    Pair out = ((1.0 - b) * wet + b * rec) * mWetFade;
    out = out + mDryGain * dry;

    // Accent: a share of the second difference of the low-passed output.
    const Pair pl = st.prevLowPass;
    st.t1 = OnePole(g, gComplement, out, st.t1);
    st.prevLowPass = st.t1;
    const Pair lt = out - pl;
    const Pair lu = st.t2;
    st.t2 = Flush(gComplement * lu + g * lt);
    out = out + mAccentAmount * (lt - (lt + lu) / 2.0);

    // Slow stage: changes of the long-term average, above 20 Hz, fed back by the envelope blend.
    st.s1 = slowCoef * out + slowCoefComplement * st.s1;
    const Pair l = st.s1 - st.s2 * st.s1;
    st.s2 = Flush(ParabolicSine(slowCoef * Abs(st.s1) + slowCoefComplement * st.s2));
    const Pair y6 = Filter(st, kToneHighPass20, l);
    st.t3 = OnePole(mTs.slowLowPass, y6, st.t3);
    return out + b * st.t3;
  }

private:
  static PairCoefs Coefs(const FilterBank& bank, EToneFilter k) { return PairCoefs(bank.slot[kToneSlot[k]]); }
  Pair Filter(ToneStateOf<Pair>& st, EToneFilter k, Pair x) const
  {
    return Biquad(mFilter[k], x, st.filter[k].z1, st.filter[k].z2);
  }

  const ToneSettings& mTs;
  const PairCoefs mFilter[kNumToneFilters];
  const Pair mDepth, mWetFade, mDryGain, mAccentAmount;
  const Pair mG, mGComplement, mSlowCoef, mSlowComplement;
};

} // namespace dsp
