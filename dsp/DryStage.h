#pragma once
// The dry stage of the strips: builds the uncompressed parallel signal from the key mix, through a
// slew-limited follower saturated by a sine on sub-steps. A kernel on the two-lane type (lane s is
// strip s), in the two steps between which the stage scheduler takes the sines.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/FilterPair.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

struct DryState
{
  double d1 = 0.0;           // slew-limited follower smoother
  double d2 = kTiny, d3 = kTiny;  // leaky sub-step accumulators
  double d4 = kTiny, d5 = kTiny;  // smoothers of the dry difference
  double prevDifference = kTiny;

  void Reset() { d1 = d2 = d3 = d4 = d5 = 0.0; }
};

// The dry stage of both strips at N sub-steps. A frame runs as
//   StageSines -> (sines of the buffer) -> EndFrame.
// dryFeedback carries the stage's output from frame to frame. The states are read on construction
// and written back, for the running lanes, on destruction.
template <int N>
class DryKernel
{
public:
  DryKernel(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
            const StripConstants (&sc)[2], double (&dryFeedback)[2], LaneMask runs)
    : mSt(st), mBc(bc), mRuns(runs), mFeedbackOut(dryFeedback), mLowPass(bank, z, kSlotDryLowPass, runs),
      mDrySatAmount(sc[0].drySatAmount, sc[1].drySatAmount), mDryFade(sc[0].dryFade, sc[1].dryFade),
      mD1(st[0].d1, st[1].d1), mD2(st[0].d2, st[1].d2), mD3(st[0].d3, st[1].d3), mD4(st[0].d4, st[1].d4),
      mD5(st[0].d5, st[1].d5), mPrevDifference(st[0].prevDifference, st[1].prevDifference),
      mFeedback(dryFeedback[0], dryFeedback[1])
  {
  }
  ~DryKernel()
  {
    StoreLanes(mD1, mSt[0].d1, mSt[1].d1, mRuns);
    StoreLanes(mD2, mSt[0].d2, mSt[1].d2, mRuns);
    StoreLanes(mD3, mSt[0].d3, mSt[1].d3, mRuns);
    StoreLanes(mD4, mSt[0].d4, mSt[1].d4, mRuns);
    StoreLanes(mD5, mSt[0].d5, mSt[1].d5, mRuns);
    StoreLanes(mPrevDifference, mSt[0].prevDifference, mSt[1].prevDifference, mRuns);
    StoreLanes(mFeedback, mFeedbackOut, mRuns);
  }
  DryKernel(const DryKernel&) = delete;
  DryKernel& operator=(const DryKernel&) = delete;

  // The follower chain of the frame's key mix: the difference to the last output crossfaded from the
  // previous frame's, slew limited, averaged over half a sample with D1 and low-passed at 18 kHz; the
  // follower's values are the sines' arguments.
  void StageSines(Pair key, const SubStepJitter (&jitter)[2], PairBuffer& args)
  {
    const double f = mBc.f;
    const double lim = mBc.dryLimit;
    const Pair d = key - mFeedback;
    const Pair mid = Flush(0.5 * d + 0.5 * mPrevDifference);
    mPrevDifference = d;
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
      x = Select(Greater(h, lim), mFeedback + lim, x);
      x = Select(Greater(-h, lim), mFeedback - lim, x);
      const Pair x2 = (x + mD1) / 2.0;
      mD1 = Flush(mBc.dry1.k * x + mBc.dry1.complement * mD1);
      const Pair y = mLowPass(x2);
      args.Set(k, y);
      x = y;
    }
  }

  // With sines holding the sines of the follower: two leaky accumulators take out their slow part;
  // the dry signal (before the dry gain) of the frame.
  Pair EndFrame(Pair key, const PairBuffer& sines)
  {
    Pair sum = 0.0;
    for (int k = 0; k < N; ++k)
    {
      sum = sum + sines[k];
      mD2 = OnePole(mBc.dry2, sum, mD2);
      sum = mD2;
      mD3 = OnePole(mBc.dry3, sum, mD3);
      sum = sum - mD3;
    }
    mFeedback = mBc.f * sum;
    const Pair q0 = mFeedback - key;
    const Pair q = q0 * 0.5 * 0.8 + q0 * 0.2;
    mD4 = OnePole(mBc.dry4, q, mD4);
    mD5 = OnePole(mBc.dry5, mD4, mD5);
    return (key + mDrySatAmount * (mD4 - mD5)) * mDryFade;
  }

private:
  DryState (&mSt)[2];
  const BlockConstants& mBc;
  const LaneMask mRuns;
  double (&mFeedbackOut)[2];
  SlotFilterPair mLowPass;
  const Pair mDrySatAmount, mDryFade;
  Pair mD1, mD2, mD3, mD4, mD5, mPrevDifference, mFeedback;
};

} // namespace dsp
