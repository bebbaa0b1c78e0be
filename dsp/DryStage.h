// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dry stage of the strips: builds the uncompressed parallel signal from the key mix, through a
// slew-limited follower saturated by a sine on sub-steps. A kernel on the two-lane type (lane s is
// strip s), in the two steps between which the stage scheduler takes the sines.

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/FilterBank.h"
#include "dsp/LaneState.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

// Both strips' dry-stage states (see LaneState.h).
template <class L>
struct DryStateOf
{
  L d1 = 0.0;                     // slew-limited follower smoother
  L d2 = kTiny, d3 = kTiny;       // leaky sub-step accumulators
  L d4 = kTiny, d5 = kTiny;       // smoothers of the dry difference
  L prevDifference = kTiny;
  L feedback = kTiny;             // the stage's output, carried to the next frame
  BiquadStateOf<L> lowPass;       // the 18 kHz sub-step low-pass

  // Clearing on reset: the previous difference and the feedback survive.
  void Reset()
  {
    d1 = d2 = d3 = d4 = d5 = 0.0;
    lowPass = {0.0, 0.0};
  }
};
using DryState = DryStateOf<LanePair>;

// The dry stage's per-block values, both strips side by side.
struct DrySettings
{
  OnePoleCoef follower;          // f g
  OnePoleCoef accumulator;       // 0.4 f g
  OnePoleCoef leak;              // 0.03 f g
  OnePoleCoef smoother;          // 0.4 g
  OnePoleCoef slowSmoother;      // 0.03 g
  double slewLimit = 0.0;        // per sub-step, 0.00016 / rate ratio
  LanePair satAmount;            // 0.7 clamp("Dry Sat", 0, 1)
  LanePair fade;                 // fades the stage in over the lowest 1 dB of "Dry Gain"

  void Prepare(const BlockConstants& bc, const BlockParams& params)
  {
    const double f = bc.f;
    const double g = bc.g.k;
    follower = OnePoleCoef::Of(f * g);
    accumulator = OnePoleCoef::Of(0.4 * f * g);
    leak = OnePoleCoef::Of(0.03 * f * g);
    smoother = OnePoleCoef::Of(0.4 * g);
    slowSmoother = OnePoleCoef::Of(0.03 * g);
    slewLimit = kFollowerSlew / bc.rateRatio;
    for (int s = 0; s < 2; ++s)
    {
      const StripParams& P = StripParamsOf(params, s);
      satAmount.v[s] = 0.7 * Clamp(P.drySat, 0.0, 1.0);
      fade.v[s] = Clamp((P.dryGain - kFadeFloor) / kFadeSpan, 0.0, 1.0);
    }
  }

private:
  static constexpr double kFollowerSlew = 0.00016;
  static constexpr double kFadeFloor = 0.06309573444801933;  // 10^(-24/20)
  static constexpr double kFadeSpan = 0.007698843990394472;  // 10^(-23/20) - 10^(-24/20)
};

// The dry stage of both strips at N sub-steps, on a pass's register copy of the states. A frame runs as
//   StageSines -> (sines of the buffer) -> EndFrame.
template <int N>
class DryKernel
{
public:
  DryKernel(const DrySettings& ds, const FilterBank& bank, const BlockConstants& bc)
    : mDs(ds), mBc(bc), mLowPass(bank.slot[kSlotDryLowPass]), mSatAmount(ds.satAmount.Load()), mFade(ds.fade.Load())
  {
  }

  // The follower chain of the frame's key mix: the difference to the last output crossfaded from the
  // previous frame's, slew limited, averaged over half a sample with D1 and low-passed at 18 kHz; the
  // follower's values are the sines' arguments.
  void StageSines(DryStateOf<Pair>& st, Pair key, const SubStepJitter (&jitter)[2], PairBuffer& args) const
  {
    const double f = mBc.f;
    const double lim = mDs.slewLimit;
    const Pair d = key - st.feedback;
    const Pair mid = Flush(0.5 * d + 0.5 * st.prevDifference);
    st.prevDifference = d;
    // The crossfaded difference depends only on the draws: staged before the follower loop.
    Pair crossfade[N];
    for (int k = 0; k < N; ++k)
    {
      const CrossfadeWeights w(static_cast<double>(k), f, Pair(jitter[0].j[k], jitter[1].j[k]));
      crossfade[k] = w.cur * d + w.prev * mid;
    }
    Pair x = key;
    for (int k = 0; k < N; ++k)
    {
      const Pair h = crossfade[k];
      // Slew limit: a large difference snaps the follower to the last output plus or minus the limit.
      x = Select(Greater(h, lim), st.feedback + lim, x);
      x = Select(Greater(-h, lim), st.feedback - lim, x);
      const Pair x2 = (x + st.d1) / 2.0;
      st.d1 = Flush(mDs.follower.k * x + mDs.follower.complement * st.d1);
      const Pair y = Biquad(mLowPass, x2, st.lowPass.z1, st.lowPass.z2);
      args.Set(k, y);
      x = y;
    }
  }

  // With sines holding the sines of the follower: two leaky accumulators take out their slow part;
  // the dry signal (before the dry gain) of the frame.
  Pair EndFrame(DryStateOf<Pair>& st, Pair key, const PairBuffer& sines) const
  {
    Pair sum = 0.0;
    for (int k = 0; k < N; ++k)
    {
      sum = sum + sines[k];
      st.d2 = OnePole(mDs.accumulator, sum, st.d2);
      sum = st.d2;
      st.d3 = OnePole(mDs.leak, sum, st.d3);
      sum = sum - st.d3;
    }
    st.feedback = mBc.f * sum;
    const Pair q0 = st.feedback - key;
    const Pair q = q0 * 0.5 * 0.8 + q0 * 0.2;
    st.d4 = OnePole(mDs.smoother, q, st.d4);
    st.d5 = OnePole(mDs.slowSmoother, st.d4, st.d5);
    return (key + mSatAmount * (st.d4 - st.d5)) * mFade;
  }

private:
  const DrySettings& mDs;
  const BlockConstants& mBc;
  const PairCoefs mLowPass;
  const Pair mSatAmount, mFade;
};

} // namespace dsp
