#include "dsp/Engine.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/SubSteps.h"

namespace dsp {
namespace {

constexpr double kRateRatioPerHz = 2.2675736961451248e-05;  // 1 / 44100
constexpr double kSlowTimeFactor = 1200.0;                  // mSlow = 2 / (fs * 1200): 600 s
constexpr double kThresholdFloor = 0.015848931924611134;    // 10^(-36/20)
constexpr double kThresholdFadeSpan = 0.001933862175778095; // 10^(-35/20) - 10^(-36/20)
constexpr double kGainLawFloor = 1e-5;
constexpr double kDryFadeFloor = 0.06309573444801933;       // 10^(-24/20)
constexpr double kDryFadeSpan = 0.007698843990394472;       // 10^(-23/20) - 10^(-24/20)
constexpr double kWetFadeFloor = 0.1584893192461113;        // 10^(-16/20)
constexpr double kWetFadeSpan = 0.019338621757780977;       // 10^(-15/20) - 10^(-16/20)
constexpr double kDryFollowerSlew = 0.00016;
constexpr double kClipTrimSmall = 0.9988493699365052;       // -0.01 dB
constexpr double kSyncReleaseFloor = 1e-37;
// Faster host tempos are read as this one. Here the fastest synchronised release (a 1/32 note, 7.5 ms) is a
// one-pole coefficient of 0.027 per sub-step at 2500 Hz and two sub-steps, far below the unstable 1.
constexpr double kMaxTempoBpm = 1000.0;
// A negative or non-finite host tempo carries no usable information: read as the usual default.
constexpr double kFallbackTempoBpm = 120.0;

// An input sample as the strips and detectors read it: a non-finite one or one beyond the bound as 0
// (the comparison is false for a NaN).
inline double UsableOrZero(double v) { return std::fabs(v) <= kMaxInputMagnitude ? v : 0.0; }

// The host tempo as the synchronised release reads it: 0 as 1, then within (0, kMaxTempoBpm].
inline double UsableTempoBpm(double hostBpm)
{
  if (hostBpm == 0.0)
    return 1.0;
  if (!(hostBpm > 0.0) || !std::isfinite(hostBpm))
    return kFallbackTempoBpm;
  return std::min(hostBpm, kMaxTempoBpm);
}

// A detector's draws: its crossfade loop's, then its envelope loop's.
template <class Count>
inline void DrawDetectorJitter(RandomState& rng, double e, Count n, SubStepJitter& crossfade, SubStepJitter& envelope)
{
  crossfade.DrawSmooth(rng, e, n);
  envelope.DrawSmooth(rng, e, n);
}

// A strip's draws after the detectors': its gain computer's, wet stage's and dry stage's loops.
template <class Count>
inline void DrawStripJitter(RandomState& rng, double e, Count n, SubStepJitter& gain, SubStepJitter& wet,
                            SubStepJitter& dry)
{
  gain.DrawSmooth(rng, e, n);
  wet.DrawLinear(rng, e, n);
  dry.DrawSmooth(rng, e, n);
}

// A strip's gain applied to its scaled input: the compressed signal and the part the gain removed.
inline void GainApplied(double gain, double inScaled, double& work, double& removed)
{
  work = gain * inScaled;
  removed = inScaled - work;
}

// The key signal of strip s at frame t: always from the raw inputs, also in mid/side mode.
inline double KeyAt(const double* const* inputs, const int (&keyInput)[2], int s, int t)
{
  return UsableOrZero(inputs[keyInput[s]][t]) + kTiny;
}

// "Channel Link" 0: both strips follow the average of their envelopes.
inline void ShareEnvelope(double (&envelope)[2])
{
  envelope[0] = envelope[1] = 0.5 * envelope[0] + 0.5 * envelope[1];
}

// The input read as the key of a strip whose own main channel is ownChannel; the first four
// sources name the inputs 0 to 3 in order.
inline int KeyInput(EKeySource source, int ownChannel)
{
  static_assert(static_cast<int>(EKeySource::kChannel2) == 1 && static_cast<int>(EKeySource::kExt2) == 3);
  return source == EKeySource::kOwnChannel ? ownChannel : static_cast<int>(source);
}

} // namespace

Engine::Engine()
{
  for (int s = 0; s < 2; ++s)
  {
    mPublishedDb[s].store(kTiny, std::memory_order_relaxed);
    mPublishedNorm[s].store(kTiny, std::memory_order_relaxed);
  }
}

void Engine::Reset(double sampleRate)
{
  mNeedsRecalc.store(true, std::memory_order_relaxed);
  mSampleRateF = static_cast<float>(sampleRate);
  mRateRatio = std::max(1.0, static_cast<double>(mSampleRateF) * kRateRatioPerHz);
  mSlow = {};
  for (int s = 0; s < 2; ++s)
  {
    mFilterStates[s].Fill(0.0);
    mCompressor[s].Reset();
    mWet[s].Reset();
    mDry[s].Reset();
    mMeterSmoother[s] = 0.0;
    mEnvelope[s] = 0.0;
    mRemoved[s] = 0.0;
    mGainReductionDb[s] = kMeterRestValue;
    mGainReductionNorm[s] = kMeterRestValue;
  }
  mTone.Reset();
  mNeedsRecalc.store(true, std::memory_order_relaxed);
  PublishMeters();
}

void Engine::ProcessBlock(const BlockParams& params, double sampleRate, double tempoBpm,
                          const double* const* inputs, double* const* outputs, int nFrames)
{
  if (!(sampleRate >= kMinSampleRateHz && std::isfinite(static_cast<float>(sampleRate))))
  {
    // No usable rate: pass the main input through untouched, so a wrong rate cannot poison the state.
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < nFrames; ++i)
        outputs[j][i] = inputs[j][i];
    return;
  }
  SetupBlock(params, sampleRate, tempoBpm);
  if (mGainActive[0] && mGainActive[1])
  {
    // Both strips running, the usual case: their stages run as two-lane passes over chunks of frames.
    // A strip in feedback mode hears its previous frame's gain, so then every frame is a chunk.
    const int chunk = (mStrip[0].feedForward && mStrip[1].feedForward) ? kChunkFrames : 1;
    for (int i = 0; i < nFrames; i += chunk)
      StripsInLockstep(inputs, outputs, i, std::min(chunk, nFrames - i));
  }
  else
  {
    for (int i = 0; i < nFrames; ++i)
      ProcessSample(inputs, outputs, i);
  }
  PublishMeters();
}

void Engine::Redesign()
{
  mSubSteps = SubStepsForOversampling(mOversamplingIndex, mSubSteps);
  mSlow = OnePoleCoef::Of(Flush(2.0 / Flush(static_cast<double>(mSampleRateF * static_cast<float>(kSlowTimeFactor)))));
  mFilters.Redesign(mSampleRateF, mSubSteps);
}

void Engine::SetupBlock(const BlockParams& params, double sampleRate, double tempoBpm)
{
  if (params.overSampling != mOversamplingIndex)
    mNeedsRecalc.store(true, std::memory_order_relaxed);
  mOversamplingIndex = params.overSampling;
  mPowered = params.powered;
  if (static_cast<double>(mSampleRateF) != sampleRate)
    mNeedsRecalc.store(true, std::memory_order_relaxed);
  mSampleRateF = static_cast<float>(sampleRate);
  mRateRatio = static_cast<double>(mSampleRateF) * kRateRatioPerHz;
  if (mRateRatio < 1.0)
    mRateRatio = 1.0;
  if (mNeedsRecalc.exchange(false, std::memory_order_relaxed))
    Redesign();

  // Shared per-block constants.
  BlockConstants& bc = mBlock;
  const int n = mSubSteps;
  const double nD = static_cast<double>(n);
  const float fs = mSampleRateF;
  bc.subSteps = n;
  bc.f = std::min(1.0, 1.0 / nD);
  bc.g = OnePoleCoef::Of(std::min(1.0, 1.0 / mRateRatio));
  bc.jitterDepth = Clamp(params.noiseAmountSquared, 0.0, 1.0);
  bc.arcDepth = ArcDepth(n);
  bc.outputTrim = OutputTrim(n);
  bc.inv = static_cast<double>(1.0f / fs);
  bc.slowAutoRelease = bc.inv * 0.5 / nD;
  bc.fastAutoRelease = static_cast<double>(((1.0f / fs) * 25.0f) / static_cast<float>(n));
  bc.slow = mSlow;
  bc.slowThird = OnePoleCoef::Of(mSlow.k / 3.0);
  bc.levelCalibration = params.levelCalibrationGain;
  bc.inputGain = params.inputGain;
  bc.outputGain = params.outputGain;
  bc.clipAmount = params.clipAmount;
  const double clipK = Clamp(params.clipAmount, 0.0, 1.0);
  bc.clipDrive = 1.25 * clipK + (1.0 - clipK);
  bc.clipBlend = Smooth(clipK);
  bc.clipTrim = bc.outputTrim * kClipTrimSmall;
  bc.temphAmount = params.temphAmount;
  bc.dryLimit = kDryFollowerSlew / mRateRatio;
  bc.meterA = 1.0 / (static_cast<double>(fs) * 0.2);
  bc.meterComplement = 1.0 - bc.meterA;
  const double f = bc.f;
  const double g = bc.g.k;
  bc.wet1 = OnePoleCoef::Of(0.15 * g);
  bc.wet2 = OnePoleCoef::Of(0.25 * f * g);
  bc.wet3 = OnePoleCoef::Of(0.5 * f * g);
  bc.wet4 = OnePoleCoef::Of(0.075 * g);
  bc.dry1 = OnePoleCoef::Of(f * g);
  bc.dry2 = OnePoleCoef::Of(0.4 * f * g);
  bc.dry3 = OnePoleCoef::Of(0.03 * f * g);
  bc.dry4 = OnePoleCoef::Of(0.4 * g);
  bc.dry5 = OnePoleCoef::Of(0.03 * g);
  bc.slow3 = OnePoleCoef::Of(0.003 * g);
  const double tempo = UsableTempoBpm(tempoBpm);

  mLinked = params.linked;
  mMidSide = params.midSide;
  mDelta = params.delta;
  const bool leftRuns = params.strip[0].runs;
  const bool rightRuns = params.strip[1].runs;
  mDetectorActive[0] = mPowered && leftRuns;
  mGainActive[0] = mPowered && leftRuns;
  // Linked strip 1 shares the left detector settings; its detector runs whenever either strip runs.
  mDetectorActive[1] = mPowered && (mLinked ? (leftRuns || rightRuns) : rightRuns);
  mGainActive[1] = mPowered && rightRuns;
  mKeyInput[0] = KeyInput(params.strip[0].keySource, 0);
  mKeyInput[1] = mLinked ? mKeyInput[0] : KeyInput(params.strip[1].keySource, 1);

  // Per-strip constants from the strip's parameter set.
  for (int s = 0; s < 2; ++s)
  {
    const StripParams& P = params.strip[(s == 1 && !mLinked) ? 1 : 0];
    StripConstants& sc = mStrip[s];
    sc.attack = 1000.0 / P.attackMs * bc.inv / nD + kTiny;
    sc.release = 1000.0 / P.releaseMs * bc.inv / nD + kTiny;
    sc.autoRelease = P.autoRelease;
    sc.syncActive = sc.autoRelease && P.syncReleaseBeats.has_value();
    sc.syncRelease = 0.0;
    if (sc.syncActive)
    {
      const double seconds = *P.syncReleaseBeats * 60.0 / tempo;
      double rsync = 1.0 / seconds * bc.inv / nD;
      if (rsync <= 0.0)
        rsync = kSyncReleaseFloor;
      sc.syncRelease = rsync;
    }
    const double thr = P.thresholdGain;
    const double thresholdFade = Clamp((thr - kThresholdFloor) / kThresholdFadeSpan, 0.0, 1.0);
    sc.detectorThreshold = thresholdFade * thr;
    sc.gainThreshold = thresholdFade * thr + (1.0 - thresholdFade) * kGainLawFloor;
    sc.feedForward = P.feedForward;
    sc.filterBeforeDetector = P.filterBeforeDetector;
    sc.sidechainSlot = kSlotSidechain0 + s;
    sc.keyBlend = Clamp(P.sidechainBlend, 0.0, 1.0);
    sc.wetSat = P.wetSat;
    sc.wetAmount = Clamp(0.7 * P.wetSat, 0.0, 1.0);
    sc.drySatAmount = 0.7 * Clamp(P.drySat, 0.0, 1.0);
    sc.wetGain = P.wetGain;
    sc.dryGain = P.dryGain;
    sc.dryFade = Clamp((P.dryGain - kDryFadeFloor) / kDryFadeSpan, 0.0, 1.0);
    sc.wetFade = Clamp((P.wetGain - kWetFadeFloor) / kWetFadeSpan, 0.0, 1.0);
    sc.depth = params.temphAmount * 0.5 + std::min(1.0, std::max(0.0, (P.wetGain - 1.0) / 1.5));
    sc.accentAmount = 0.075 * Clamp(sc.depth, 0.0, 1.0);
    mToneConstants.Set(s, sc);
    mFilters.DesignSidechain(s, P.sidechainHz, fs);
  }
}

inline void Engine::StripInputs(double raw0, double raw1, double (&stripIn)[2]) const
{
  const double in0 = UsableOrZero(raw0);
  const double in1 = UsableOrZero(raw1);
  if (mMidSide)
  {
    stripIn[0] = (in0 + in1) * 0.5 + kTiny;
    stripIn[1] = (in0 - in1) + kTiny;
  }
  else
  {
    stripIn[0] = in0;
    stripIn[1] = in1;
  }
}

void Engine::ProcessSample(const double* const* inputs, double* const* outputs, int i)
{
  // Channel mode: the raw input is kept for power-off and delta; an unusable sample is processed as 0.
  mRawIn[0] = inputs[0][i];
  mRawIn[1] = inputs[1][i];
  StripInputs(mRawIn[0], mRawIn[1], mStripIn);
  mWork[0] = mStripIn[0];
  mWork[1] = mStripIn[1];

  const double key[2] = {KeyAt(inputs, mKeyInput, 0, i), KeyAt(inputs, mKeyInput, 1, i)};

  DetectorPasses(key);
  GainPasses();
  MidSideDecode(mWork);
  OutputPasses();
  outputs[0][i] = mWork[0];
  outputs[1][i] = mWork[1];
}

inline void Engine::MidSideDecode(double (&work)[2]) const
{
  if (!mMidSide)
    return;
  const double w0 = work[0];
  const double w1 = work[1];
  work[0] = w0 + 0.5 * w1;
  work[1] = w0 - 0.5 * w1;
}

void Engine::StripsInLockstep(const double* const* inputs, double* const* outputs, int start, int count)
{
  ChunkFrames& c = mChunk;
  const BlockConstants& bc = mBlock;
  const int n = bc.subSteps;
  const double e = bc.jitterDepth;

  // Strip inputs and key mixes (the detector inputs); then every frame's draws in the order of the
  // frame-by-frame passes: both detectors', then gain, wet and dry per strip, then the clipper's.
  for (int i = 0; i < count; ++i)
  {
    const int t = start + i;
    c.raw[i][0] = inputs[0][t];
    c.raw[i][1] = inputs[1][t];
    double stripIn[2];
    StripInputs(c.raw[i][0], c.raw[i][1], stripIn);
    for (int s = 0; s < 2; ++s)
    {
      c.inScaled[i][s] = bc.inputGain * stripIn[s];
      c.keyMix[i][s] = KeyMix(s, KeyAt(inputs, mKeyInput, s, t), c.inScaled[i][s]);
      // Feedback (only in chunks of one frame) hears the previous frame's key mix times its gain.
      c.detectorIn[i][s] = mStrip[s].feedForward ? c.keyMix[i][s] : mFeedbackSource[s];
    }
  }
  WithSubSteps(n, [&]<int N>() {
    const std::integral_constant<int, N> steps;
    const bool clipperRuns = ClipperRuns();
    RandomState rng = mRandomState;
    for (int i = 0; i < count; ++i)
    {
      for (int s = 0; s < 2; ++s)
        DrawDetectorJitter(rng, e, steps, c.crossfade[i][s], c.envelopeJitter[i][s]);
      for (int s = 0; s < 2; ++s)
        DrawStripJitter(rng, e, steps, c.gain[i][s], c.wet[i][s], c.dry[i][s]);
      if (clipperRuns)
        c.clipper[i].Draw(rng, steps);
    }
    mRandomState = rng;
  });

  RunDetectorPair(mCompressor, mFilterStates, mFilters, bc, mStrip, c.crossfade, c.envelopeJitter, c.detectorIn,
                  c.envelope, count);
  if (mLinked)
    for (int i = 0; i < count; ++i)
      ShareEnvelope(c.envelope[i]);
  RunGainComputerPair(mCompressor, bc, mStrip, c.gain, c.envelope, c.gainOut, count);
  for (int i = 0; i < count; ++i)
    for (int s = 0; s < 2; ++s)
      GainApplied(c.gainOut[i][s], c.inScaled[i][s], c.work[i][s], c.removed[i][s]);
  // The readouts of all but the chunk's last frame are overwritten unread: only the ballistics run.
  const int last = count - 1;
  MeterBallistics(c.inScaled, c.work, last);
  MeterUpdate(0, c.inScaled[last][0], c.work[last][0]);
  MeterUpdate(1, c.inScaled[last][1], c.work[last][1]);
  for (int s = 0; s < 2; ++s)
    mFeedbackSource[s] = c.keyMix[last][s] * c.gainOut[last][s];

  RunWetStagePair(mWet, bc, mStrip, c.wet, c.work, c.removed, count);
  RunDryStagePair(mDry, mFilterStates, mFilters, bc, mStrip, c.dry, c.keyMix, mDryFeedback, count);
  RunToneStagePair(mTone, mFilters, bc, mToneConstants, c.inScaled, c.work, c.keyMix, c.envelope, count);

  for (int i = 0; i < count; ++i)
    MidSideDecode(c.work[i]);
  OutputStage(c.work, c.raw, c.clipper, count);
  for (int i = 0; i < count; ++i)
  {
    outputs[0][start + i] = c.work[i][0];
    outputs[1][start + i] = c.work[i][1];
  }
}

inline double Engine::KeyMix(int s, double key, double inScaled) const
{
  const double b = mStrip[s].keyBlend;
  return key * mBlock.inputGain * b + (1.0 - b) * inScaled;
}

double Engine::DetectorInput(int s, double key)
{
  mInScaled[s] = mBlock.inputGain * mStripIn[s];
  mKeyMix[s] = KeyMix(s, key, mInScaled[s]);
  // Feed-forward hears the key mix; feedback hears the previous key mix times its gain.
  return mStrip[s].feedForward ? mKeyMix[s] : mFeedbackSource[s];
}

void Engine::DetectorPasses(const double (&key)[2])
{
  const double d[2] = {DetectorInput(0, key[0]), DetectorInput(1, key[1])};
  const int n = mBlock.subSteps;
  const double e = mBlock.jitterDepth;
  for (int s = 0; s < 2; ++s)
  {
    if (!mDetectorActive[s])
      continue;
    DrawDetectorJitter(mRandomState, e, n, mCrossfadeJitter[s], mEnvelopeJitter[s]);
  }
  RunDetectors(d);
}

void Engine::RunDetectors(const double (&d)[2])
{
  // Both detectors in lockstep when both run, whatever their side-chain filter positions.
  if (mDetectorActive[0] && mDetectorActive[1])
  {
    RunDetectorPair(mCompressor, mFilterStates, mFilters, mBlock, mStrip, &mCrossfadeJitter, &mEnvelopeJitter, &d,
                    &mEnvelope);
    return;
  }
  for (int s = 0; s < 2; ++s)
  {
    if (mDetectorActive[s])
      mEnvelope[s] = RunDetector(mCompressor[s], mFilterStates[s], mFilters, mBlock, mStrip[s], mCrossfadeJitter[s],
                                 mEnvelopeJitter[s], d[s]);
  }
}

void Engine::DrawGainJitter(int s)
{
  const int n = mBlock.subSteps;
  const double e = mBlock.jitterDepth;
  DrawStripJitter(mRandomState, e, n, mGainJitter[s], mWetJitter[s], mDryJitter[s]);
}

void Engine::GainPasses()
{
  for (int s = 0; s < 2; ++s)
  {
    if (mGainActive[s])
      DrawGainJitter(s);
  }
  GainPass(0);
  GainPass(1);
}

void Engine::GainPass(int s)
{
  if (!mGainActive[s])
  {
    StripBypass(s);
    return;
  }
  const StripConstants& sc = mStrip[s];
  if (s == 0 && mLinked)
    ShareEnvelope(mEnvelope);
  ApplyGain(s, RunGainComputer(mCompressor[s], mBlock, sc, mGainJitter[s], mEnvelope[s]));
  MeterUpdate(s, mInScaled[s], mWork[s]);
  mWork[s] = RunWetStage(mWet[s], mBlock, sc, mWetJitter[s], mWork[s], mRemoved[s]);
  mKeyMix[s] = RunDryStage(mDry[s], mFilterStates[s], mFilters, mBlock, sc, mDryJitter[s], mKeyMix[s], mDryFeedback[s]);
  mWork[s] = RunToneStage(mTone, s, mFilters, mBlock, sc, mInScaled[s], mWork[s], mKeyMix[s], mEnvelope[s]);
}

void Engine::ApplyGain(int s, double gain)
{
  GainApplied(gain, mInScaled[s], mWork[s], mRemoved[s]);
  mFeedbackSource[s] = mKeyMix[s] * gain;
}

inline bool Engine::MeterOwnUpdate(int s) const { return !mLinked || s == 0 || !mGainActive[0]; }

void Engine::MeterBallistics(const double (*inScaled)[2], const double (*out)[2], int count)
{
  for (int s = 0; s < 2; ++s)
    if (MeterOwnUpdate(s))
      RunMeterSmoother(mMeterSmoother[s], inScaled, out, s, count, mBlock.meterA, mBlock.meterComplement);
  // Linked, strip 1 shows strip 0's ballistic.
  if (count > 0 && mLinked && MeterOwnUpdate(0))
    mMeterSmoother[1] = mMeterSmoother[0];
}

void Engine::MeterUpdate(int s, double inScaled, double out)
{
  mGainReductionDb[s] = SanitiseMeter(mGainReductionDb[s]);
  mGainReductionNorm[s] = SanitiseMeter(mGainReductionNorm[s]);
  if (!MeterOwnUpdate(s))
    return;  // linked strip 1 shows strip 0's reduction
  StepMeterSmoother(mMeterSmoother[s], InstantReductionDb(inScaled, out), mBlock.meterA, mBlock.meterComplement);
  MeterReadouts(mMeterSmoother[s], mGainReductionDb[s], mGainReductionNorm[s]);
  if (mLinked && s == 0)
  {
    mMeterSmoother[1] = mMeterSmoother[0];
    mGainReductionDb[1] = mGainReductionDb[0];
    mGainReductionNorm[1] = mGainReductionNorm[0];
  }
}

void Engine::StripBypass(int s)
{
  mWork[s] = mStripIn[s];
  mEnvelope[s] = 0.0;
  mKeyMix[s] = 0.0;
  mInScaled[s] = 0.0;
  mRemoved[s] = 0.0;
  mDryFeedback[s] = 0.0;
  mFeedbackSource[s] = 0.0;
  mCompressor[s].envState = 1.0;
  mTone.Clear(s, 0.0);
  DecayMeter(mMeterSmoother[s], mBlock.meterComplement, mGainReductionDb[s], mGainReductionNorm[s]);
}

void Engine::OutputPasses()
{
  if (!mPowered)
  {
    for (int j = 0; j < 2; ++j)
    {
      mWork[j] = mRawIn[j];
      PowerOffReset(j);
    }
    return;
  }
  if (ClipperRuns())
    mClipperJitter.Draw(mRandomState, mBlock.subSteps);
  OutputStage(&mWork, &mRawIn, &mClipperJitter, 1);
}

inline bool Engine::ClipperRuns() const { return mBlock.clipAmount > 0.01; }

void Engine::OutputStage(double (*work)[2], const double (*rawIn)[2], const ClipperJitter* clipperJitter, int count)
{
  if (ClipperRuns())
  {
    RunClippers(mClipper, mBlock, clipperJitter, work, count);
  }
  else
  {
    for (int j = 0; j < 2; ++j)
    {
      mClipper[j].ClearAntiAliasing();
      mClipper[j].prevPre = work[count - 1][j];
    }
  }
  for (int i = 0; i < count; ++i)
  {
    for (int j = 0; j < 2; ++j)
    {
      work[i][j] = mBlock.outputGain * work[i][j];
      if (mDelta)
        work[i][j] = Clamp(work[i][j] - rawIn[i][j], -1.0, 1.0);
    }
  }
}

void Engine::PowerOffReset(int j)
{
  // The meter already decayed in this sample's strip bypass.
  mEnvelope[j] = 0.0;
  mKeyMix[j] = kTiny;
  mInScaled[j] = kTiny;
  mRemoved[j] = kTiny;
  mDryFeedback[j] = kTiny;
  mFeedbackSource[j] = kTiny;
  mCompressor[j].envState = 1.0;
  mRawIn[j] = kTiny;
  mClipper[j].ClearAntiAliasing();
  mTone.Clear(j, kTiny);
}

void Engine::PublishMeters()
{
  for (int s = 0; s < 2; ++s)
  {
    mPublishedDb[s].store(mGainReductionDb[s], std::memory_order_relaxed);
    mPublishedNorm[s].store(mGainReductionNorm[s], std::memory_order_relaxed);
  }
}

} // namespace dsp
