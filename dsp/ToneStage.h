#pragma once
// Last part of an active strip: envelope-driven blend with a band-filtered
// reconstruction ("Temph"), wet fade, dry mix, high-frequency accent and slow stage.
// Both strips' states sit interleaved (element [s] is strip s); the kernel runs them as one two-lane
// pass and makes no library call.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/FilterPair.h"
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

// The filter bank's slot of each tone-stage biquad.
inline constexpr int kToneSlot[kNumToneFilters] = {kSlotBand1750, kSlotBand13200, kSlotBand672,
                                                   kSlotBand9000, kSlotBand275,   kSlotHighPass20};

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

// The tone stage of both strips, one frame at a time. The states are read on construction and
// written back, for the running lanes, on destruction.
class ToneKernel
{
public:
  ToneKernel(ToneState& st, const FilterBank& bank, const BlockConstants& bc, const ToneConstants& tc, LaneMask runs)
    : mSt(st), mBc(bc), mRuns(runs),
      mFilter{Filter(bank, st, kToneBand1750), Filter(bank, st, kToneBand13200), Filter(bank, st, kToneBand672),
              Filter(bank, st, kToneBand9000), Filter(bank, st, kToneBand275), Filter(bank, st, kToneHighPass20)},
      mDepth(Pair::Load(tc.depth)), mWetFade(Pair::Load(tc.wetFade)), mDryGain(Pair::Load(tc.dryGain)),
      mAccentAmount(Pair::Load(tc.accentAmount)), mG(bc.g.k), mGComplement(bc.g.complement), mSlowCoef(bc.slow.k),
      mSlowComplement(bc.slow.complement), mT1(Pair::Load(st.t1)), mPrevLowPass(Pair::Load(st.prevLowPass)),
      mT2(Pair::Load(st.t2)), mS1(Pair::Load(st.s1)), mS2(Pair::Load(st.s2)), mT3(Pair::Load(st.t3))
  {
  }
  ~ToneKernel()
  {
    for (int k = 0; k < kNumToneFilters; ++k)
    {
      StoreLanes(mFilter[k].z1, mSt.z1[k], mRuns);
      StoreLanes(mFilter[k].z2, mSt.z2[k], mRuns);
    }
    StoreLanes(mT1, mSt.t1, mRuns);
    StoreLanes(mPrevLowPass, mSt.prevLowPass, mRuns);
    StoreLanes(mT2, mSt.t2, mRuns);
    StoreLanes(mS1, mSt.s1, mRuns);
    StoreLanes(mS2, mSt.s2, mRuns);
    StoreLanes(mT3, mSt.t3, mRuns);
  }
  ToneKernel(const ToneKernel&) = delete;
  ToneKernel& operator=(const ToneKernel&) = delete;

  // The strips' outputs from their scaled inputs, wet signals, dry signals and envelopes.
  Pair Frame(Pair in, Pair wet, Pair dry, Pair envelope)
  {
    const Pair g = mG, gComplement = mGComplement, slowCoef = mSlowCoef, slowCoefComplement = mSlowComplement;
    // Reconstruction of the input from the band-filtered difference to the wet signal.
    const Pair e = in - wet;
    const Pair y2 = mFilter[kToneBand1750](e);
    const Pair y3 = mFilter[kToneBand13200](e);
    const Pair y4 = mFilter[kToneBand672](e);
    const Pair y5 = mFilter[kToneBand9000](e);
    const Pair y7 = mFilter[kToneBand275](e);
    const Pair rec = in - (y3 + y4 * mDepth + y5 + y7 + y2) * 0.5;

    const Pair b = SmoothClamped(mDepth * envelope);
    Pair out = ((1.0 - b) * wet + b * rec) * mWetFade;
    out = out + mDryGain * dry;

    // Accent: a share of the second difference of the low-passed output.
    const Pair pl = mPrevLowPass;
    mT1 = OnePole(g, gComplement, out, mT1);
    mPrevLowPass = mT1;
    const Pair lt = out - pl;
    const Pair lu = mT2;
    mT2 = Flush(gComplement * lu + g * lt);
    out = out + mAccentAmount * (lt - (lt + lu) / 2.0);

    // Slow stage: changes of the long-term average, above 20 Hz, fed back by the envelope blend.
    mS1 = slowCoef * out + slowCoefComplement * mS1;
    const Pair l = mS1 - mS2 * mS1;
    mS2 = Flush(ParabolicSine(slowCoef * Abs(mS1) + slowCoefComplement * mS2));
    const Pair y6 = mFilter[kToneHighPass20](l);
    mT3 = OnePole(mBc.slow3, y6, mT3);
    return out + b * mT3;
  }

private:
  static PairBiquad Filter(const FilterBank& bank, const ToneState& st, EToneFilter k)
  {
    return {PairCoefs(bank.slot[kToneSlot[k]]), Pair::Load(st.z1[k]), Pair::Load(st.z2[k])};
  }

  ToneState& mSt;
  const BlockConstants& mBc;
  const LaneMask mRuns;
  PairBiquad mFilter[kNumToneFilters];
  const Pair mDepth, mWetFade, mDryGain, mAccentAmount;
  const Pair mG, mGComplement, mSlowCoef, mSlowComplement;
  Pair mT1, mPrevLowPass, mT2, mS1, mS2, mT3;
};

} // namespace dsp
