#include "dsp/Compressor.h"

#include <cmath>

#include "dsp/FilterPair.h"
#include "dsp/Lanes.h"
#include "dsp/SubSteps.h"

namespace dsp {
namespace {

// ln(x) * 20 / ln(10): natural logarithm to dB.
constexpr double kLnToDb = 8.685889638065037;
// Share of the activity boost added to the detector input.
constexpr double kBoostAmount = 0.369;
// Activity ratio of the boost: held at 0, the three smoothers still run.
constexpr double kActivityRatio = 0.0;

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
class SidechainPair
{
public:
  SidechainPair(FilterStates (&z)[2], const FilterBank& bank, const StripConstants (&sc)[2], LaneMask runs)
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

// Activity boost of both strips' detector inputs (after a side-chain filter placed before).
class ActivityBoost
{
public:
  ActivityBoost(CompressorState (&st)[2], const BlockConstants& bc, LaneMask runs)
    : mSt(st), mBc(bc), mRuns(runs), mLast(st[0].lastSample, st[1].lastSample), mActivity(st[0].activity, st[1].activity),
      mSlowActivity(st[0].slowActivity, st[1].slowActivity), mBoost(st[0].boost, st[1].boost)
  {
  }
  ~ActivityBoost()
  {
    StoreLanes(mLast, mSt[0].lastSample, mSt[1].lastSample, mRuns);
    StoreLanes(mActivity, mSt[0].activity, mSt[1].activity, mRuns);
    StoreLanes(mSlowActivity, mSt[0].slowActivity, mSt[1].slowActivity, mRuns);
    StoreLanes(mBoost, mSt[0].boost, mSt[1].boost, mRuns);
  }
  ActivityBoost(const ActivityBoost&) = delete;
  ActivityBoost& operator=(const ActivityBoost&) = delete;

  Pair operator()(Pair d)
  {
    d = Flush(mBc.levelCalibration * d);
    const Pair movement = Abs(d - mLast);
    mLast = d;
    mActivity = OnePole(mBc.g, movement, mActivity);
    mSlowActivity = OnePole(mBc.slow, mActivity, mSlowActivity);
    mBoost = OnePole(mBc.slowThird, Pair(kActivityRatio), mBoost);
    return d + mBoost * d * kBoostAmount;
  }

private:
  CompressorState (&mSt)[2];
  const BlockConstants& mBc;
  const LaneMask mRuns;
  Pair mLast, mActivity, mSlowActivity, mBoost;
};

// The envelope loop's interpolated levels of one frame and their logarithms.
struct EnvelopeLevels
{
  Pair v[kMaxSubSteps];
  PairBuffer logs;
};

// With few sub-steps a frame's library calls are better taken in one group, with the next frame's sines.
template <int N>
constexpr bool kFramesAhead = N <= 4;

} // namespace

// RunDetectorPair with the sub-step count known at compile time.
template <int N>
void RunDetectorPairN(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                      const StripConstants (&sc)[2], const SubStepJitter (*crossfadeJitter)[2],
                      const SubStepJitter (*envelopeJitter)[2], const double (*detectorInput)[2],
                      double (*envelope)[2], int count, LaneMask runs, LaneMask restarts)
{
  constexpr int n = N;
  const double f = bc.f;
  SlotFilterPair lowPass0(bank, z, kSlotDetectorLowPass0, runs);
  SlotFilterPair lowPass1(bank, z, kSlotDetectorLowPass1, runs);
  SlotFilterPair lowPass2(bank, z, kSlotDetectorLowPass2, runs);
  SlotFilterPair lowPass3(bank, z, kSlotDetectorLowPass3, runs);
  SlotFilterPair lowPass4(bank, z, kSlotDetectorLowPass4, runs);
  Pair h3(st[0].h3, st[1].h3), h4(st[0].h4, st[1].h4), h5(st[0].h5, st[1].h5), h6(st[0].h6, st[1].h6);
  Pair p(st[0].prevInput, st[1].prevInput);
  Pair pl(st[0].prevLevel, st[1].prevLevel);
  Pair envState(st[0].envState, st[1].envState);
  const Pair thrD(sc[0].detectorThreshold, sc[1].detectorThreshold);
  const double D = bc.arcDepth;
  const Pair atk(sc[0].attack, sc[1].attack);
  const Pair fixedRelease(sc[0].release, sc[1].release);
  const Pair slowRelease(sc[0].syncActive ? sc[0].syncRelease : bc.slowAutoRelease,
                         sc[1].syncActive ? sc[1].syncRelease : bc.slowAutoRelease);
  const double fastRelease = bc.fastAutoRelease;
  const Pair autoRelease(sc[0].autoRelease ? -1.0 : 0.0, sc[1].autoRelease ? -1.0 : 0.0);  // sign bit as mask
  const Pair autoMask = Less(autoRelease, 0.0);
  // Without auto release in either strip every sub-step keeps the fixed release.
  const bool anyAutoRelease = sc[0].autoRelease || sc[1].autoRelease;
  SidechainPair sidechain(z, bank, sc, runs);
  ActivityBoost boost(st, bc, runs);
  // A bypassed strip's attack/release state rests at 1 after every frame, also while its detector runs.
  const bool anyRestart = restarts.Any();
  const Pair restartMask = SelectMask(restarts);
  auto endFrame = [&](int i, Pair sum) {
    (f * sum).StoreTo(envelope[i]);
    if (anyRestart)
      envState = Select(restartMask, 1.0, envState);
  };

  // A frame in steps. Its detector input and sine arguments depend only on the inputs and the
  // draws; frame i stages them in the buffers [i & 1], so one frame's can be staged ahead.
  PairBuffer prevSines[2], curSines[2];
  auto stageSines = [&](int i) {
    const Pair d = boost(sidechain.Run(Pair::Load(detectorInput[i]), true));
    const SubStepJitter (&cj)[2] = crossfadeJitter[i];
    for (int k = 0; k < n; ++k)
    {
      const double kD = static_cast<double>(k);
      const CrossfadeWeights w(kD, f, Pair(cj[0].j[k], cj[1].j[k]));
      prevSines[i & 1].Set(k, w.prev * p);
      curSines[i & 1].Set(k, w.cur * d);
    }
    p = d;
  };
  // Frame i's sines of sub-step k. At sub-step 0 the previous frame's weight is exactly 0, so the
  // argument is +-0 (or a NaN from a non-finite input), whose sine is the argument itself: that
  // call is left out.
  auto takeSines = [&](int i, int k) {
    if (k > 0)
      prevSines[i & 1].SinAt(k);
    curSines[i & 1].SinAt(k);
  };
  // Detector loop, sub-step k: the crossfaded sines through the 18 kHz low-passes, the dead zone.
  auto detectorStep = [&](int i, int k) {
    const Pair prevPath = lowPass0(prevSines[i & 1][k]);
    const Pair curPath = lowPass1(curSines[i & 1][k]);
    Pair y = lowPass2(prevPath + curPath);
    y = HalfSampleAverage(y, h3);
    Pair a = DeadZone(y, thrD);
    a = HalfSampleAverage(a, h4);
    return lowPass4(lowPass3(a));
  };
  // Envelope loop, first part: the arc from the previous level and the logarithms' arguments, which
  // do not depend on the envelope state.
  auto stageLogs = [&](int i, Pair detectorSum, EnvelopeLevels& levels) {
    const Pair level = sidechain.Run(f * detectorSum, false);
    const Pair step = (level - pl) * f;
    const Pair mid = level * 0.5 + pl * 0.5;
    pl = level;
    const SubStepJitter (&ej)[2] = envelopeJitter[i];
    for (int k = 0; k < n; ++k)
    {
      const double kD = static_cast<double>(k);
      const Pair j(ej[0].j[k], ej[1].j[k]);
      const Pair v = Abs(ArcAt(kD, f, j, step, D, mid));
      levels.v[k] = HalfSampleAverage(v, h5);
      levels.logs.Set(k, Abs(levels.v[k] + 1.0));
    }
  };
  // Envelope loop, sub-step k: excess in dB, attack/release blended by smoothstep.
  auto envelopeStep = [&](int i, const EnvelopeLevels& levels, int k) {
    const SubStepJitter (&ej)[2] = envelopeJitter[i];
    const Pair excessDb = levels.logs[k] * kLnToDb;
    const Pair zc = SmoothClamped(levels.v[k] * Pair(ej[0].j[k], ej[1].j[k]));
    const Pair release =
      anyAutoRelease ? Select(autoMask, AutoRelease(excessDb, slowRelease, fastRelease), fixedRelease) : fixedRelease;
    Pair o = zc * ((excessDb + 1.0) * atk + envState * (1.0 - atk)) + (1.0 - zc) * (1.0 - release) * envState;
    o = HalfSampleAverage(o, h6);
    envState = o;
    return o;
  };

  if constexpr (kFramesAhead<N>)
  {
    // Few sub-steps: the next frame's sines are taken together with this frame's logarithms, so
    // the states live across one group of library calls per frame instead of two.
    if (count > 0)
    {
      stageSines(0);
      for (int k = 0; k < n; ++k)
        takeSines(0, k);
    }
    for (int i = 0; i < count; ++i)
    {
      Pair sum = 0.0;
      for (int k = 0; k < n; ++k)
        sum += detectorStep(i, k);
      EnvelopeLevels levels;
      stageLogs(i, sum, levels);
      if (i + 1 < count)
        stageSines(i + 1);
      levels.logs.Log(n);
      if (i + 1 < count)
        for (int k = 0; k < n; ++k)
          takeSines(i + 1, k);
      sum = kTiny;
      for (int k = 0; k < n; ++k)
        sum += envelopeStep(i, levels, k);
      endFrame(i, sum);
    }
  }
  else
  {
    // Many sub-steps: each sub-step's filters run while the next sub-step's sines are taken, and
    // each sub-step's envelope while the next sub-step's logarithms are taken.
    for (int i = 0; i < count; ++i)
    {
      stageSines(i);
      takeSines(i, 0);
      Pair sum = 0.0;
      for (int k = 0; k < n; ++k)
      {
        if (k + 1 < n)
          takeSines(i, k + 1);
        sum += detectorStep(i, k);
      }
      EnvelopeLevels levels;
      stageLogs(i, sum, levels);
      levels.logs.LogAt(0);
      sum = kTiny;
      for (int k = 0; k < n; ++k)
      {
        if (k + 1 < n)
          levels.logs.LogAt(k + 1);
        sum += envelopeStep(i, levels, k);
      }
      endFrame(i, sum);
    }
  }
  StoreLanes(h3, st[0].h3, st[1].h3, runs);
  StoreLanes(h4, st[0].h4, st[1].h4, runs);
  StoreLanes(h5, st[0].h5, st[1].h5, runs);
  StoreLanes(h6, st[0].h6, st[1].h6, runs);
  StoreLanes(p, st[0].prevInput, st[1].prevInput, runs);
  StoreLanes(pl, st[0].prevLevel, st[1].prevLevel, runs);
  StoreLanes(envState, st[0].envState, st[1].envState, runs);
}

void RunDetectorPair(CompressorState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const SubStepJitter (*crossfadeJitter)[2],
                     const SubStepJitter (*envelopeJitter)[2], const double (*detectorInput)[2],
                     double (*envelope)[2], int count, LaneMask runs, LaneMask restarts)
{
  WithSubSteps(bc.subSteps, [&]<int N>() {
    RunDetectorPairN<N>(st, z, bank, bc, sc, crossfadeJitter, envelopeJitter, detectorInput, envelope, count, runs,
                        restarts);
  });
}

// RunGainComputerPair with the sub-step count known at compile time.
template <int N>
void RunGainComputerPairN(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                          const SubStepJitter (*jitter)[2], const double (*envelope)[2], double (*gain)[2], int count,
                          LaneMask runs)
{
  constexpr int n = N;
  const double f = bc.f;
  const double D = bc.arcDepth;
  const Pair gainThreshold(sc[0].gainThreshold, sc[1].gainThreshold);
  Pair pe(st[0].prevEnvelope, st[1].prevEnvelope);
  for (int i = 0; i < count; ++i)
  {
    const Pair env = Pair::Load(envelope[i]);
    const SubStepSpan span(pe, env, f);
    pe = env;
    Pair sum = kTiny;
    for (int k = 0; k < n; ++k)
    {
      const double kD = static_cast<double>(k);
      const Pair value = ArcAt(kD, f, Pair(jitter[i][0].j[k], jitter[i][1].j[k]), span.step, D, span.mid);
      // A restarted envelope can overshoot below -1; the interpolated value is floored at 0.
      sum += 1.0 / (Select(Less(value, 0.0), 0.0, value) + 1.0);
    }
    const Pair gi = f * sum;
    // Threshold limit: a high threshold pulls small reductions toward unity gain.
    const Pair o = Clamp(gi + gainThreshold, 0.0, 1.0);
    const Pair so = Smooth(o);
    ((1.0 - so) * gi + so).StoreTo(gain[i]);
  }
  StoreLanes(pe, st[0].prevEnvelope, st[1].prevEnvelope, runs);
}

void RunGainComputerPair(CompressorState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                         const SubStepJitter (*jitter)[2], const double (*envelope)[2], double (*gain)[2], int count,
                         LaneMask runs)
{
  WithSubSteps(bc.subSteps,
               [&]<int N>() { RunGainComputerPairN<N>(st, bc, sc, jitter, envelope, gain, count, runs); });
}

} // namespace dsp
