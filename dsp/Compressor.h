#pragma once
// The compressor of the strips: the detector turns the detector input into an envelope (excess over
// the threshold in dB, attack/release), the gain computer turns the envelope into a gain. Both run
// on sub-steps. Each is a kernel on the two-lane type (lane s is strip s): the maths of one frame
// in the steps between which the stage scheduler takes the C library's sines and logarithms.

#include "dsp/BlockConstants.h"
#include "dsp/FilterBank.h"
#include "dsp/FilterPair.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

struct CompressorState
{
  double prevInput = kTiny;      // detector input of the previous sample (after the boost)
  double prevLevel = kTiny;      // detector level of the previous sample
  double prevEnvelope = kTiny;   // envelope of the previous sample, as seen by the gain computer
  double boost = kTiny;          // A2, the activity boost's smoother
  double envState = 1.0;         // E, the attack/release state
  double h3 = 0.0, h4 = 0.0, h5 = 0.0, h6 = 0.0;  // half-sample averages

  // Clearing on reset: the previous-sample values survive.
  void Reset()
  {
    boost = 0.0;
    envState = 0.0;
    h3 = h4 = h5 = h6 = 0.0;
  }
};

// Dead zone around the detector threshold per lane: what the detected signal exceeds it by, else 1e-15.
inline Pair DeadZone(Pair y, Pair threshold)
{
  const Pair above = y - threshold;
  const Pair below = y + threshold;
  const Pair positive = Select(Less(above, 0.0), kTiny, above);
  const Pair negative = Select(Greater(below, 0.0), kTiny, below);
  return Select(Greater(y, 0.0), positive, Select(Less(y, 0.0), negative, kTiny));
}

// Auto release: from the slow toward the fast coefficient as the excess over the threshold grows.
inline Pair AutoRelease(Pair excessDb, Pair slow, double fast)
{
  Pair w = Clamp(excessDb / 3.0, 0.0, 1.0);
  w = Clamp((1.5 * w - 0.5 * (w * w * w)) * excessDb, 0.0, 1.0);
  const Pair sw = Smooth(w);
  return (1.0 - sw) * slow + sw * fast;
}

// Both strips' side-chain high-passes, each at its own slot and before or after its detector.
// Where both sit at the same place they run as one two-lane filter; otherwise the strip whose
// filter sits there runs it alone.
class SidechainFilters
{
public:
  SidechainFilters(FilterStates (&z)[2], const FilterBank& bank, const StripConstants (&sc)[2], LaneMask runs)
    : mFilter(bank, z, sc[0].sidechainSlot, sc[1].sidechainSlot, runs),
      mAfter(Where(!sc[0].filterBeforeDetector, !sc[1].filterBeforeDetector)),
      mBefore(Where(sc[0].filterBeforeDetector, sc[1].filterBeforeDetector))
  {
  }

  // x through the filters of the strips whose filter sits before (before) or after the detector.
  Pair Run(Pair x, bool before)
  {
    const int lanes = before ? mBefore : mAfter;
    if (lanes == kBothLanes)
      return mFilter(x);
    if (lanes == kNoLane)
      return x;
    double v[2];
    x.Store(v[0], v[1]);
    v[lanes] = mFilter.RunLane(lanes, v[lanes]);
    return Pair(v[0], v[1]);
  }

private:
  // Which lanes filter at one place: lane 0 or 1 alone, both or none; set once per pass.
  static constexpr int kBothLanes = 2;
  static constexpr int kNoLane = 3;
  static int Where(bool lane0, bool lane1) { return lane0 ? (lane1 ? kBothLanes : 0) : (lane1 ? 1 : kNoLane); }

  SlotFilterPair mFilter;
  const int mAfter, mBefore;
};

// The envelope loop's interpolated levels of one frame and their logarithms' arguments (then the
// logarithms themselves).
struct EnvelopeLevels
{
  Pair v[kMaxSubSteps];
  PairBuffer logs;
};

// The detector of both strips at N sub-steps. A frame runs as
//   StageSines -> (sines of both buffers) -> DetectorStep for every sub-step, summed ->
//   StageLogs -> (logarithms of levels.logs) -> EnvelopeStep for every sub-step, summed -> EndFrame.
// The states are read on construction and written back, for the running lanes, on destruction.
template <int N>
class DetectorKernel
{
public:
  DetectorKernel(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                 const StripConstants (&sc)[2], LaneMask runs, LaneMask restarts)
    : mSt(st), mBc(bc), mRuns(runs), mLowPass0(bank, z, kSlotDetectorLowPass0, runs),
      mLowPass1(bank, z, kSlotDetectorLowPass1, runs), mLowPass2(bank, z, kSlotDetectorLowPass2, runs),
      mLowPass3(bank, z, kSlotDetectorLowPass3, runs), mLowPass4(bank, z, kSlotDetectorLowPass4, runs),
      mSidechain(z, bank, sc, runs), mThreshold(sc[0].detectorThreshold, sc[1].detectorThreshold),
      mAttack(sc[0].attack, sc[1].attack), mFixedRelease(sc[0].release, sc[1].release),
      mSlowRelease(sc[0].syncActive ? sc[0].syncRelease : bc.slowAutoRelease,
                   sc[1].syncActive ? sc[1].syncRelease : bc.slowAutoRelease),
      mAutoMask(SelectMask({sc[0].autoRelease, sc[1].autoRelease})),
      mAnyAutoRelease(sc[0].autoRelease || sc[1].autoRelease), mRestartMask(SelectMask(restarts)),
      mAnyRestart(restarts.Any()), mH3(st[0].h3, st[1].h3), mH4(st[0].h4, st[1].h4), mH5(st[0].h5, st[1].h5),
      mH6(st[0].h6, st[1].h6), mPrevInput(st[0].prevInput, st[1].prevInput),
      mPrevLevel(st[0].prevLevel, st[1].prevLevel), mEnvState(st[0].envState, st[1].envState),
      mBoost(st[0].boost, st[1].boost)
  {
  }
  ~DetectorKernel()
  {
    StoreLanes(mH3, mSt[0].h3, mSt[1].h3, mRuns);
    StoreLanes(mH4, mSt[0].h4, mSt[1].h4, mRuns);
    StoreLanes(mH5, mSt[0].h5, mSt[1].h5, mRuns);
    StoreLanes(mH6, mSt[0].h6, mSt[1].h6, mRuns);
    StoreLanes(mPrevInput, mSt[0].prevInput, mSt[1].prevInput, mRuns);
    StoreLanes(mPrevLevel, mSt[0].prevLevel, mSt[1].prevLevel, mRuns);
    StoreLanes(mEnvState, mSt[0].envState, mSt[1].envState, mRuns);
    StoreLanes(mBoost, mSt[0].boost, mSt[1].boost, mRuns);
  }
  DetectorKernel(const DetectorKernel&) = delete;
  DetectorKernel& operator=(const DetectorKernel&) = delete;

  // The frame's detector input (after a side-chain filter placed before) with its activity boost,
  // and the arguments of the crossfade's sines: the previous input's in prevArgs, this one's in curArgs.
  // Depends on the inputs and draws only, so a scheduler may stage a frame ahead.
  void StageSines(Pair input, const SubStepJitter (&crossfade)[2], PairBuffer& prevArgs, PairBuffer& curArgs)
  {
    Pair d = mSidechain.Run(input, true);
    d = Flush(mBc.levelCalibration * d);
    // The activity boost: its smoother decays toward an activity ratio held at 0.
    mBoost = OnePole(mBc.slowThird, Pair(0.0), mBoost);
    d = d + mBoost * d * kBoostAmount;
    for (int k = 0; k < N; ++k)
    {
      const CrossfadeWeights w(static_cast<double>(k), mBc.f, Pair(crossfade[0].j[k], crossfade[1].j[k]));
      prevArgs.Set(k, w.prev * mPrevInput);
      curArgs.Set(k, w.cur * d);
    }
    mPrevInput = d;
  }

  // Detector loop, sub-step k: the crossfaded sines through the 18 kHz low-passes, the dead zone.
  Pair DetectorStep(Pair prevSine, Pair curSine)
  {
    const Pair prevPath = mLowPass0(prevSine);
    const Pair curPath = mLowPass1(curSine);
    Pair y = mLowPass2(prevPath + curPath);
    y = HalfSampleAverage(y, mH3);
    Pair a = DeadZone(y, mThreshold);
    a = HalfSampleAverage(a, mH4);
    return mLowPass4(mLowPass3(a));
  }

  // Envelope loop, first part: from the detector loop's sum the level (after a side-chain filter
  // placed after), its arc from the previous level and the logarithms' arguments, which do not
  // depend on the attack/release state.
  void StageLogs(Pair detectorSum, const SubStepJitter (&envelope)[2], EnvelopeLevels& levels)
  {
    const double f = mBc.f;
    const Pair level = mSidechain.Run(f * detectorSum, false);
    const Pair step = (level - mPrevLevel) * f;
    const Pair mid = level * 0.5 + mPrevLevel * 0.5;
    mPrevLevel = level;
    for (int k = 0; k < N; ++k)
    {
      const Pair j(envelope[0].j[k], envelope[1].j[k]);
      const Pair v = Abs(ArcAt(static_cast<double>(k), f, j, step, mBc.arcDepth, mid));
      levels.v[k] = HalfSampleAverage(v, mH5);
      levels.logs.Set(k, Abs(levels.v[k] + 1.0));
    }
  }

  // Envelope loop, sub-step k, with levels.logs holding the logarithms: the excess in dB, attack or
  // release blended by smoothstep.
  Pair EnvelopeStep(const EnvelopeLevels& levels, const SubStepJitter (&envelope)[2], int k)
  {
    const Pair excessDb = levels.logs[k] * kLnToDb;
    const Pair zc = SmoothClamped(levels.v[k] * Pair(envelope[0].j[k], envelope[1].j[k]));
    const Pair release = mAnyAutoRelease
                           ? Select(mAutoMask, AutoRelease(excessDb, mSlowRelease, mBc.fastAutoRelease), mFixedRelease)
                           : mFixedRelease;
    Pair o = zc * ((excessDb + 1.0) * mAttack + mEnvState * (1.0 - mAttack)) + (1.0 - zc) * (1.0 - release) * mEnvState;
    o = HalfSampleAverage(o, mH6);
    mEnvState = o;
    return o;
  }

  // The frame's envelope from the envelope loop's sum (which starts at kTiny). A bypassed strip's
  // attack/release state rests at 1 after every frame, also while its detector runs.
  Pair EndFrame(Pair envelopeSum)
  {
    if (mAnyRestart)
      mEnvState = Select(mRestartMask, 1.0, mEnvState);
    return mBc.f * envelopeSum;
  }

private:
  // Share of the activity boost added to the detector input.
  static constexpr double kBoostAmount = 0.369;

  CompressorState (&mSt)[2];
  const BlockConstants& mBc;
  const LaneMask mRuns;
  SlotFilterPair mLowPass0, mLowPass1, mLowPass2, mLowPass3, mLowPass4;
  SidechainFilters mSidechain;
  const Pair mThreshold, mAttack, mFixedRelease, mSlowRelease, mAutoMask;
  // Without auto release in either strip every sub-step keeps the fixed release.
  const bool mAnyAutoRelease;
  const Pair mRestartMask;
  const bool mAnyRestart;
  Pair mH3, mH4, mH5, mH6, mPrevInput, mPrevLevel, mEnvState, mBoost;
};

// The gain computer of both strips at N sub-steps: the arc-interpolated 1 / (1 + envelope) averaged
// over the sub-steps, limited by the threshold.
template <int N>
class GainComputerKernel
{
public:
  GainComputerKernel(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2], LaneMask runs)
    : mSt(st), mBc(bc), mRuns(runs), mGainThreshold(sc[0].gainThreshold, sc[1].gainThreshold),
      mPrevEnvelope(st[0].prevEnvelope, st[1].prevEnvelope)
  {
  }
  ~GainComputerKernel() { StoreLanes(mPrevEnvelope, mSt[0].prevEnvelope, mSt[1].prevEnvelope, mRuns); }
  GainComputerKernel(const GainComputerKernel&) = delete;
  GainComputerKernel& operator=(const GainComputerKernel&) = delete;

  Pair Frame(Pair envelope, const SubStepJitter (&jitter)[2])
  {
    const double f = mBc.f;
    const SubStepSpan span(mPrevEnvelope, envelope, f);
    mPrevEnvelope = envelope;
    Pair sum = kTiny;
    for (int k = 0; k < N; ++k)
    {
      const Pair j(jitter[0].j[k], jitter[1].j[k]);
      const Pair value = ArcAt(static_cast<double>(k), f, j, span.step, mBc.arcDepth, span.mid);
      // A restarted envelope can overshoot below -1; the interpolated value is floored at 0.
      sum += 1.0 / (Select(Less(value, 0.0), 0.0, value) + 1.0);
    }
    const Pair gi = f * sum;
    // Threshold limit: a high threshold pulls small reductions toward unity gain.
    const Pair o = Clamp(gi + mGainThreshold, 0.0, 1.0);
    const Pair so = Smooth(o);
    return (1.0 - so) * gi + so;
  }

private:
  CompressorState (&mSt)[2];
  const BlockConstants& mBc;
  const LaneMask mRuns;
  const Pair mGainThreshold;
  Pair mPrevEnvelope;
};

} // namespace dsp
