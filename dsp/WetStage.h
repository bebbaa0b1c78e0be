// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wet stage of the strips: saturates the compressed signal on sub-steps and applies the wet gain.
// A kernel on the two-lane type (lane s is strip s); it makes no library call.

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/LaneState.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

// Both strips' wet-stage states (see LaneState.h).
template <class L>
struct WetStateOf
{
  L w1 = kTiny;         // smoother of 2 * compressed - input
  L w2 = kTiny;         // sub-step smoother of the interpolated drive
  L w3 = kTiny;         // sub-step smoother of the saturation residue
  L w4 = kTiny;         // smoother of the high-pass split
  L prevDrive = kTiny;  // wet drive of the previous sample

  void Reset() { w1 = w2 = w3 = w4 = 0.0; }
};
using WetState = WetStateOf<LanePair>;

// The wet stage's per-block values, both strips side by side.
struct WetSettings
{
  OnePoleCoef driveSmoother;    // 0.15 g
  OnePoleCoef subStepSmoother;  // 0.25 f g
  OnePoleCoef residueSmoother;  // 0.5 f g
  OnePoleCoef splitSmoother;    // 0.075 g
  LanePair sat;                 // "Wet Sat", 0..1
  LanePair amount;              // clamp(0.7 sat, 0, 1)
  LanePair gain;                // "Wet Gain" as a factor

  void Prepare(const BlockConstants& bc, const BlockParams& params)
  {
    const double f = bc.f;
    const double g = bc.g.k;
    driveSmoother = OnePoleCoef::Of(0.15 * g);
    subStepSmoother = OnePoleCoef::Of(0.25 * f * g);
    residueSmoother = OnePoleCoef::Of(0.5 * f * g);
    splitSmoother = OnePoleCoef::Of(0.075 * g);
    for (int s = 0; s < 2; ++s)
    {
      const StripParams& P = StripParamsOf(params, s);
      sat.v[s] = P.wetSat;
      amount.v[s] = Clamp(0.7 * P.wetSat, 0.0, 1.0);
      gain.v[s] = P.wetGain;
    }
  }
};

// The wet curve: what the parabolic sine leaves of the windowed drive. It maps +0 to +0 and -0 to -0,
// which the idle frame below relies on.
inline Pair WetCurve(Pair v) { return v - ParabolicSine(v); }

// The wet stage of both strips at N sub-steps, one frame at a time, on a pass's register copy of the
// states; lanes not in runs are computed and not used.
template <int N>
class WetKernel
{
public:
  WetKernel(const WetSettings& ws, const BlockConstants& bc, LaneMask runs)
    : mWs(ws), mBc(bc), mRunMask(SelectMask(runs)), mSat(ws.sat.Load()), mAmount(ws.amount.Load()),
      mGain(ws.gain.Load())
  {
  }

  // The shaped, wet-gained signal of the frame from the compressed signal and the part the gain removed.
  Pair Frame(WetStateOf<Pair>& st, Pair compressed, Pair removed, const SubStepJitter (&jitter)[2]) const
  {
    st.w1 = OnePole(mWs.driveSmoother, compressed - removed, st.w1);
    const Pair drive = mSat * st.w1;
    const Pair gx = compressed - drive;
    Pair sum = 0.0;
    // An idle frame (no drive in this frame and the previous one, smoothers at zero) leaves the
    // smoothers at +0 through every sub-step with a sum of +0: the loop is left out (its jitter factors
    // are drawn all the same). Only the running lanes count: the others keep their states anyway.
    if (Idle(st, drive))
      st.w2 = st.w3 = 0.0;
    else
      sum = SubSteps(st, drive, jitter);
    st.prevDrive = drive;
    const Pair hb = mBc.f * sum - gx;
    st.w4 = OnePole(mWs.splitSmoother, hb, st.w4);
    return (compressed - mAmount * (hb - st.w4)) * mGain;
  }

  // The frame's sub-step loop: the drive crossfaded from the previous frame's, smoothed, windowed
  // (fading out as it nears 0.5) and shaped by the wet curve; the sum of the smoothed residues.
  Pair SubSteps(WetStateOf<Pair>& st, Pair drive, const SubStepJitter (&jitter)[2]) const
  {
    Pair sum = 0.0;
    for (int k = 0; k < N; ++k)
    {
      const WetCrossfadeWeights w(static_cast<double>(k), mBc.f, Pair(jitter[0].j[k], jitter[1].j[k]));
      st.w2 = OnePole(mWs.subStepSmoother, w.cur * drive + w.prev * st.prevDrive, st.w2);
      const Pair window = SmoothClamped(1.0 - Abs(2.0 * st.w2));
      st.w3 = OnePole(mWs.residueSmoother, WetCurve(st.w2 * window), st.w3);
      sum += st.w3;
    }
    return sum;
  }

  // Drive, previous drive and both sub-step smoothers at zero in every running lane.
  bool Idle(const WetStateOf<Pair>& st, Pair drive) const
  {
    return BothZero(Select(mRunMask, drive, 0.0)) && BothZero(Select(mRunMask, st.prevDrive, 0.0)) &&
           BothZero(Select(mRunMask, st.w2, 0.0)) && BothZero(Select(mRunMask, st.w3, 0.0));
  }

private:
  const WetSettings& mWs;
  const BlockConstants& mBc;
  const Pair mRunMask, mSat, mAmount, mGain;
};

} // namespace dsp
