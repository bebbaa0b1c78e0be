#pragma once
// The wet stage of the strips: saturates the compressed signal on sub-steps and applies the wet gain.
// A kernel on the two-lane type (lane s is strip s); it makes no library call.

#include "dsp/BlockConstants.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

struct WetState
{
  double w1 = kTiny;         // smoother of 2 * compressed - input
  double w2 = kTiny;         // sub-step smoother of the interpolated drive
  double w3 = kTiny;         // sub-step smoother of the saturation residue
  double w4 = kTiny;         // smoother of the high-pass split
  double prevDrive = kTiny;  // wet drive of the previous sample

  void Reset() { w1 = w2 = w3 = w4 = 0.0; }
};

// The wet curve: what the parabolic sine leaves of the windowed drive. It maps +0 to +0 and -0 to -0,
// which the idle frame below relies on.
inline Pair WetCurve(Pair v) { return v - ParabolicSine(v); }

// The wet stage of both strips at N sub-steps, one frame at a time. The states are read on
// construction and written back, for the running lanes, on destruction.
template <int N>
class WetKernel
{
public:
  WetKernel(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2], LaneMask runs)
    : mSt(st), mBc(bc), mRuns(runs), mRunMask(SelectMask(runs)), mWetSat(sc[0].wetSat, sc[1].wetSat),
      mWetAmount(sc[0].wetAmount, sc[1].wetAmount), mWetGain(sc[0].wetGain, sc[1].wetGain), mW1(st[0].w1, st[1].w1),
      mW2(st[0].w2, st[1].w2), mW3(st[0].w3, st[1].w3), mW4(st[0].w4, st[1].w4),
      mPrevDrive(st[0].prevDrive, st[1].prevDrive)
  {
  }
  ~WetKernel()
  {
    StoreLanes(mW1, mSt[0].w1, mSt[1].w1, mRuns);
    StoreLanes(mW2, mSt[0].w2, mSt[1].w2, mRuns);
    StoreLanes(mW3, mSt[0].w3, mSt[1].w3, mRuns);
    StoreLanes(mW4, mSt[0].w4, mSt[1].w4, mRuns);
    StoreLanes(mPrevDrive, mSt[0].prevDrive, mSt[1].prevDrive, mRuns);
  }
  WetKernel(const WetKernel&) = delete;
  WetKernel& operator=(const WetKernel&) = delete;

  // The shaped, wet-gained signal of the frame from the compressed signal and the part the gain removed.
  Pair Frame(Pair compressed, Pair removed, const SubStepJitter (&jitter)[2])
  {
    mW1 = OnePole(mBc.wet1, compressed - removed, mW1);
    const Pair drive = mWetSat * mW1;
    const Pair gx = compressed - drive;
    Pair sum = 0.0;
    // An idle frame (no drive in this frame and the previous one, smoothers at zero) leaves the
    // smoothers at +0 through every sub-step with a sum of +0: the loop is left out (its jitter factors
    // are drawn all the same). Only the running lanes count: the others keep their states anyway.
    if (Idle(drive))
      mW2 = mW3 = 0.0;
    else
      sum = SubSteps(drive, jitter);
    mPrevDrive = drive;
    const Pair hb = mBc.f * sum - gx;
    mW4 = OnePole(mBc.wet4, hb, mW4);
    return (compressed - mWetAmount * (hb - mW4)) * mWetGain;
  }

  // The frame's sub-step loop: the drive crossfaded from the previous frame's, smoothed, windowed
  // (fading out as it nears 0.5) and shaped by the wet curve; the sum of the smoothed residues.
  Pair SubSteps(Pair drive, const SubStepJitter (&jitter)[2])
  {
    Pair sum = 0.0;
    for (int k = 0; k < N; ++k)
    {
      const WetCrossfadeWeights w(static_cast<double>(k), mBc.f, Pair(jitter[0].j[k], jitter[1].j[k]));
      mW2 = OnePole(mBc.wet2, w.cur * drive + w.prev * mPrevDrive, mW2);
      const Pair window = SmoothClamped(1.0 - Abs(2.0 * mW2));
      mW3 = OnePole(mBc.wet3, WetCurve(mW2 * window), mW3);
      sum += mW3;
    }
    return sum;
  }

  // Drive, previous drive and both sub-step smoothers at zero in every running lane.
  bool Idle(Pair drive) const
  {
    return BothZero(Select(mRunMask, drive, 0.0)) && BothZero(Select(mRunMask, mPrevDrive, 0.0)) &&
           BothZero(Select(mRunMask, mW2, 0.0)) && BothZero(Select(mRunMask, mW3, 0.0));
  }

private:
  WetState (&mSt)[2];
  const BlockConstants& mBc;
  const LaneMask mRuns;
  const Pair mRunMask, mWetSat, mWetAmount, mWetGain;
  Pair mW1, mW2, mW3, mW4, mPrevDrive;
};

} // namespace dsp
