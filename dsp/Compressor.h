// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compressor of the strips: the detector turns the detector input into an envelope (excess over
// the threshold in dB, attack/release), the gain computer turns the envelope into a gain. Both run
// on sub-steps. Each is a kernel on the two-lane type (lane s is strip s): the maths of one frame
// in the steps between which the stage scheduler takes the C library's sines and logarithms.

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/FilterBank.h"
#include "dsp/LaneState.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

// Both strips' detector states (see LaneState.h).
template <class L>
struct DetectorStateOf
{
  L prevInput = kTiny;                 // detector input of the previous sample (after the boost)
  L prevLevel = kTiny;                 // detector level of the previous sample
  L boost = kTiny;                     // A2, the activity boost's smoother
  L envState = 1.0;                    // E, the attack/release state
  L h3 = 0.0, h4 = 0.0, h5 = 0.0, h6 = 0.0;  // half-sample averages
  BiquadStateOf<L> lowPass[5];         // the 18 kHz sub-step low-passes, in the order of their slots
  BiquadStateOf<L> sidechain;          // the side-chain high-pass

  // Clearing on reset: the previous-sample values survive.
  void Reset()
  {
    boost = envState = 0.0;
    h3 = h4 = h5 = h6 = 0.0;
    for (BiquadStateOf<L>& z : lowPass)
      z = {0.0, 0.0};
    sidechain = {0.0, 0.0};
  }
};
using DetectorState = DetectorStateOf<LanePair>;

// Both strips' gain-computer states.
template <class L>
struct GainComputerStateOf
{
  L prevEnvelope = kTiny;  // envelope of the previous sample, as the gain computer saw it
};
using GainComputerState = GainComputerStateOf<LanePair>;

// The compressor's per-block values, both strips side by side.
struct CompressorSettings
{
  LanePair detectorThreshold;    // the dead zone's half width, faded out below -35 dB
  LanePair gainThreshold;        // the threshold limit, fading to kGainLawFloor below -35 dB
  LanePair attack;               // per sub-step attack coefficient
  LanePair release;              // per sub-step release coefficient
  LanePair slowRelease;          // auto release's slow end: rs, or the tempo-synchronised release
  double fastRelease = 0.0;      // auto release's fast end, rf
  bool autoRelease[2] = {false, false};
  bool filterBeforeDetector[2] = {false, false};
  double levelCalibration = 1.0;
  OnePoleCoef boostSmoother;     // the very slow smoother's coefficient / 3

  // tempoBpm: the host tempo as the synchronised release reads it, within (0, 1000].
  void Prepare(const BlockConstants& bc, const BlockParams& params, double tempoBpm)
  {
    const double nD = static_cast<double>(bc.subSteps);
    const double slowAutoRelease = bc.inv * 0.5 / nD;
    fastRelease = static_cast<double>(((1.0f / bc.sampleRateF) * 25.0f) / static_cast<float>(bc.subSteps));
    levelCalibration = params.levelCalibrationGain;
    boostSmoother = OnePoleCoef::Of(bc.slow.k / 3.0);
    for (int s = 0; s < 2; ++s)
    {
      const StripParams& P = StripParamsOf(params, s);
      attack.v[s] = 1000.0 / P.attackMs * bc.inv / nD + kTiny;
      release.v[s] = 1000.0 / P.releaseMs * bc.inv / nD + kTiny;
      autoRelease[s] = P.autoRelease;
      slowRelease.v[s] = slowAutoRelease;
      if (P.autoRelease && P.syncReleaseBeats.has_value())
      {
        const double seconds = *P.syncReleaseBeats * 60.0 / tempoBpm;
        double rsync = 1.0 / seconds * bc.inv / nD;
        if (rsync <= 0.0)
          rsync = kSyncReleaseFloor;
        slowRelease.v[s] = rsync;
      }
      const double thr = P.thresholdGain;
      const double thresholdFade = Clamp((thr - kThresholdFloor) / kThresholdFadeSpan, 0.0, 1.0);
      detectorThreshold.v[s] = thresholdFade * thr;
      gainThreshold.v[s] = thresholdFade * thr + (1.0 - thresholdFade) * kGainLawFloor;
      filterBeforeDetector[s] = P.filterBeforeDetector;
    }
  }

private:
  static constexpr double kThresholdFloor = 0.015848931924611134;    // 10^(-36/20)
  static constexpr double kThresholdFadeSpan = 0.001933862175778095; // 10^(-35/20) - 10^(-36/20)
  static constexpr double kGainLawFloor = 1e-5;
  static constexpr double kSyncReleaseFloor = 1e-37;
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
  SidechainFilters(const FilterBank& bank, const CompressorSettings& cs)
    : mBank(bank), mCoefs(bank.slot[kSlotSidechain0], bank.slot[kSlotSidechain1]),
      mAfter(Where(!cs.filterBeforeDetector[0], !cs.filterBeforeDetector[1])),
      mBefore(Where(cs.filterBeforeDetector[0], cs.filterBeforeDetector[1]))
  {
  }

  // x through the filters (states z) of the strips whose filter sits before (before) or after the detector.
  Pair Run(BiquadStateOf<Pair>& z, Pair x, bool before) const
  {
    const int lanes = before ? mBefore : mAfter;
    if (lanes == kBothLanes)
      return Biquad(mCoefs, x, z.z1, z.z2);
    if (lanes == kNoLane)
      return x;
    // One lane alone; the other lane's states stay as they are.
    double v[2], z1[2], z2[2];
    x.Store(v[0], v[1]);
    z.z1.Store(z1[0], z1[1]);
    z.z2.Store(z2[0], z2[1]);
    v[lanes] = Biquad(mBank.slot[kSlotSidechain0 + lanes], v[lanes], z1[lanes], z2[lanes]);
    z.z1 = Pair(z1[0], z1[1]);
    z.z2 = Pair(z2[0], z2[1]);
    return Pair(v[0], v[1]);
  }

private:
  // Which lanes filter at one place: lane 0 or 1 alone, both or none; set once per pass.
  static constexpr int kBothLanes = 2;
  static constexpr int kNoLane = 3;
  static int Where(bool lane0, bool lane1) { return lane0 ? (lane1 ? kBothLanes : 0) : (lane1 ? 1 : kNoLane); }

  const FilterBank& mBank;
  const PairCoefs mCoefs;
  const int mAfter, mBefore;
};

// The envelope loop's interpolated levels of one frame and their logarithms' arguments (then the
// logarithms themselves).
struct EnvelopeLevels
{
  Pair v[kMaxSubSteps];
  PairBuffer logs;
};

// The detector of both strips at N sub-steps, on a pass's register copy of the states. A frame runs as
//   StageSines -> (sines of both buffers) -> DetectorStep for every sub-step, summed ->
//   StageLogs -> (logarithms of levels.logs) -> EnvelopeStep for every sub-step, summed -> EndFrame.
template <int N>
class DetectorKernel
{
public:
  DetectorKernel(const CompressorSettings& cs, const FilterBank& bank, const BlockConstants& bc, LaneMask restarts)
    : mCs(cs), mBc(bc),
      mLowPass{PairCoefs(bank.slot[kSlotDetectorLowPass0]), PairCoefs(bank.slot[kSlotDetectorLowPass1]),
               PairCoefs(bank.slot[kSlotDetectorLowPass2]), PairCoefs(bank.slot[kSlotDetectorLowPass3]),
               PairCoefs(bank.slot[kSlotDetectorLowPass4])},
      mSidechain(bank, cs), mThreshold(cs.detectorThreshold.Load()), mAttack(cs.attack.Load()),
      mFixedRelease(cs.release.Load()), mSlowRelease(cs.slowRelease.Load()),
      mAutoMask(SelectMask({cs.autoRelease[0], cs.autoRelease[1]})),
      mAnyAutoRelease(cs.autoRelease[0] || cs.autoRelease[1]), mRestartMask(SelectMask(restarts)),
      mAnyRestart(restarts.Any())
  {
  }

  // The frame's detector input (after a side-chain filter placed before) with its activity boost,
  // and the arguments of the crossfade's sines: the previous input's in prevArgs, this one's in curArgs.
  // Depends on the inputs and draws only, so a scheduler may stage a frame ahead.
  void StageSines(DetectorStateOf<Pair>& st, Pair input, const SubStepJitter (&crossfade)[2], PairBuffer& prevArgs,
                  PairBuffer& curArgs) const
  {
    Pair d = mSidechain.Run(st.sidechain, input, true);
    d = Flush(mCs.levelCalibration * d);
    // The activity boost: its smoother decays toward an activity ratio held at 0.
    st.boost = OnePole(mCs.boostSmoother, Pair(0.0), st.boost);
    d = d + st.boost * d * kBoostAmount;
    for (int k = 0; k < N; ++k)
    {
      const CrossfadeWeights w(static_cast<double>(k), mBc.f, Pair(crossfade[0].j[k], crossfade[1].j[k]));
      prevArgs.Set(k, w.prev * st.prevInput);
      curArgs.Set(k, w.cur * d);
    }
    st.prevInput = d;
  }

  // Detector loop, sub-step k: the crossfaded sines through the 18 kHz low-passes, the dead zone.
  Pair DetectorStep(DetectorStateOf<Pair>& st, Pair prevSine, Pair curSine) const
  {
    const Pair prevPath = LowPass(st, 0, prevSine);
    const Pair curPath = LowPass(st, 1, curSine);
    Pair y = LowPass(st, 2, prevPath + curPath);
    y = HalfSampleAverage(y, st.h3);
    Pair a = DeadZone(y, mThreshold);
    a = HalfSampleAverage(a, st.h4);
    return LowPass(st, 4, LowPass(st, 3, a));
  }

  // Envelope loop, first part: from the detector loop's sum the level (after a side-chain filter
  // placed after), its arc from the previous level and the logarithms' arguments, which do not
  // depend on the attack/release state.
  void StageLogs(DetectorStateOf<Pair>& st, Pair detectorSum, const SubStepJitter (&envelope)[2],
                 EnvelopeLevels& levels) const
  {
    const double f = mBc.f;
    const Pair level = mSidechain.Run(st.sidechain, f * detectorSum, false);
    const Pair step = (level - st.prevLevel) * f;
    const Pair mid = level * 0.5 + st.prevLevel * 0.5;
    st.prevLevel = level;
    for (int k = 0; k < N; ++k)
    {
      const Pair j(envelope[0].j[k], envelope[1].j[k]);
      const Pair v = Abs(ArcAt(static_cast<double>(k), f, j, step, mBc.arcDepth, mid));
      levels.v[k] = HalfSampleAverage(v, st.h5);
      levels.logs.Set(k, Abs(levels.v[k] + 1.0));
    }
  }

  // Envelope loop, sub-step k, with levels.logs holding the logarithms: the excess in dB, attack or
  // release blended by smoothstep.
  Pair EnvelopeStep(DetectorStateOf<Pair>& st, const EnvelopeLevels& levels, const SubStepJitter (&envelope)[2],
                    int k) const
  {
    const Pair excessDb = levels.logs[k] * kLnToDb;
    const Pair zc = SmoothClamped(levels.v[k] * Pair(envelope[0].j[k], envelope[1].j[k]));
    const Pair release = mAnyAutoRelease
                           ? Select(mAutoMask, AutoRelease(excessDb, mSlowRelease, mCs.fastRelease), mFixedRelease)
                           : mFixedRelease;
    Pair o = zc * ((excessDb + 1.0) * mAttack + st.envState * (1.0 - mAttack)) +
             (1.0 - zc) * (1.0 - release) * st.envState;
    o = HalfSampleAverage(o, st.h6);
    st.envState = o;
    return o;
  }

  // The frame's envelope from the envelope loop's sum (which starts at kTiny). A bypassed strip's
  // attack/release state rests at 1 after every frame, also while its detector runs.
  Pair EndFrame(DetectorStateOf<Pair>& st, Pair envelopeSum) const
  {
    if (mAnyRestart)
      st.envState = Select(mRestartMask, 1.0, st.envState);
    return mBc.f * envelopeSum;
  }

private:
  // Share of the activity boost added to the detector input.
  static constexpr double kBoostAmount = 0.369;

  Pair LowPass(DetectorStateOf<Pair>& st, int k, Pair x) const
  {
    return Biquad(mLowPass[k], x, st.lowPass[k].z1, st.lowPass[k].z2);
  }

  const CompressorSettings& mCs;
  const BlockConstants& mBc;
  const PairCoefs mLowPass[5];
  const SidechainFilters mSidechain;
  const Pair mThreshold, mAttack, mFixedRelease, mSlowRelease, mAutoMask;
  // Without auto release in either strip every sub-step keeps the fixed release.
  const bool mAnyAutoRelease;
  const Pair mRestartMask;
  const bool mAnyRestart;
};

// The gain computer of both strips at N sub-steps: the arc-interpolated 1 / (1 + envelope) averaged
// over the sub-steps, limited by the threshold.
template <int N>
class GainComputerKernel
{
public:
  GainComputerKernel(const CompressorSettings& cs, const BlockConstants& bc)
    : mBc(bc), mGainThreshold(cs.gainThreshold.Load())
  {
  }

  Pair Frame(GainComputerStateOf<Pair>& st, Pair envelope, const SubStepJitter (&jitter)[2]) const
  {
    const double f = mBc.f;
    const SubStepSpan span(st.prevEnvelope, envelope, f);
    st.prevEnvelope = envelope;
    Pair sum = kTiny;
    for (int k = 0; k < N; ++k)
    {
      const Pair j(jitter[0].j[k], jitter[1].j[k]);
      const Pair value = ArcAt(static_cast<double>(k), f, j, span.step, mBc.arcDepth, span.mid);
      // A steep fall of the envelope (one restarted from rest after a reset) bulges the arc below 0:
      // the interpolated value is floored at 0, so the gain stays within (0, 1].
      sum += 1.0 / (Select(Less(value, 0.0), 0.0, value) + 1.0);
    }
    const Pair gi = f * sum;
    // Threshold limit: a high threshold pulls small reductions toward unity gain.
    const Pair o = Clamp(gi + mGainThreshold, 0.0, 1.0);
    const Pair so = Smooth(o);
    return (1.0 - so) * gi + so;
  }

private:
  const BlockConstants& mBc;
  const Pair mGainThreshold;
};

} // namespace dsp
