// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/Engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "dsp/SubSteps.h"

namespace dsp {
namespace {

constexpr double kRateRatioPerHz = 2.2675736961451248e-05;  // 1 / 44100
constexpr double kSlowTimeFactor = 1200.0;                  // mSlow = 2 / (fs * 1200): 600 s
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

// Mid/side back to left/right, in mid/side mode.
inline void MidSideDecode(bool midSide, double (&work)[2])
{
  if (!midSide)
    return;
  const double w0 = work[0];
  const double w1 = work[1];
  work[0] = w0 + 0.5 * w1;
  work[1] = w0 - 0.5 * w1;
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
  mSetupSerial = 0;
  mSampleRateF = static_cast<float>(sampleRate);
  mRateRatio = std::max(1.0, static_cast<double>(mSampleRateF) * kRateRatioPerHz);
  mSlow = {};
  mDetector.Reset();
  mWet.Reset();
  mDry.Reset();
  mTone.Reset();
  for (int s = 0; s < 2; ++s)
  {
    mMeterSmoother[s] = 0.0;
    mGainReductionDb[s] = kMeterRestValue;
    mGainReductionNorm[s] = kMeterRestValue;
  }
  mNeedsRecalc.store(true, std::memory_order_relaxed);
  PublishMeters();
}

void Engine::ProcessBlock(const BlockParams& params, double sampleRate, double tempoBpm,
                          const double* const* inputs, double* const* outputs, int nFrames)
{
  ProcessBlock(params, 0, sampleRate, tempoBpm, inputs, outputs, nFrames);
}

void Engine::ProcessBlock(const BlockParams& params, uint64_t paramsSerial, double sampleRate, double tempoBpm,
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
  const bool setUp = paramsSerial != 0 && paramsSerial == mSetupSerial &&
                    std::bit_cast<uint64_t>(sampleRate) == std::bit_cast<uint64_t>(mSetupRate) &&
                    std::bit_cast<uint64_t>(tempoBpm) == std::bit_cast<uint64_t>(mSetupTempo) &&
                    !mNeedsRecalc.load(std::memory_order_relaxed);
  if (!setUp)
  {
    SetupBlock(params, sampleRate, tempoBpm);
    mSetupSerial = paramsSerial;
    mSetupRate = sampleRate;
    mSetupTempo = tempoBpm;
  }
  // A running detector in feedback mode hears its strip's previous frame: then every frame is a chunk.
  const bool feedbackDetects = (mDetectors[0] && !mFeedForward[0]) || (mDetectors[1] && !mFeedForward[1]);
  const int chunk = feedbackDetects ? 1 : kChunkFrames;
  for (int i = 0; i < nFrames; i += chunk)
    ProcessChunk(inputs, outputs, i, std::min(chunk, nFrames - i));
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

  // What the stages share, then each stage's own settings.
  mBlock.Prepare(mSampleRateF, mSubSteps, mRateRatio, mSlow);
  mCompressorSettings.Prepare(mBlock, params, UsableTempoBpm(tempoBpm));
  mWetSettings.Prepare(mBlock, params);
  mDrySettings.Prepare(mBlock, params);
  mToneSettings.Prepare(mBlock, params);
  mClipperSettings.Prepare(mBlock, params);

  // The engine's own: the noise depth, the gains, the meters' ballistic, which strips and detectors run
  // and what they hear.
  mJitterDepth = Clamp(params.noiseAmountSquared, 0.0, 1.0);
  mInputGain = params.inputGain;
  mOutputGain = params.outputGain;
  mMeterA = 1.0 / (static_cast<double>(mSampleRateF) * 0.2);
  mMeterComplement = 1.0 - mMeterA;
  mLinked = params.linked;
  mMidSide = params.midSide;
  mDelta = params.delta;
  const bool leftRuns = params.strip[0].runs;
  const bool rightRuns = params.strip[1].runs;
  mStrips = {mPowered && leftRuns, mPowered && rightRuns};
  // Linked strip 1 shares the left detector settings; its detector runs whenever either strip runs.
  mDetectors = {mStrips.lane0, mPowered && (mLinked ? (leftRuns || rightRuns) : rightRuns)};
  mKeyInput[0] = KeyInput(params.strip[0].keySource, 0);
  mKeyInput[1] = mLinked ? mKeyInput[0] : KeyInput(params.strip[1].keySource, 1);
  for (int s = 0; s < 2; ++s)
  {
    const StripParams& P = StripParamsOf(params, s);
    mFeedForward[s] = P.feedForward;
    mKeyBlend[s] = Clamp(P.sidechainBlend, 0.0, 1.0);
    mFilters.DesignSidechain(s, P.sidechainHz, mSampleRateF);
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

void Engine::ProcessChunk(const double* const* inputs, double* const* outputs, int start, int count)
{
  ChunkFrames& c = mChunk;
  const BlockConstants& bc = mBlock;
  ReadInputs(inputs, start, count);
  DrawJitter(count);

  // A bypassed strip's detector may run (linked, for strip 1): its attack/release state rests after every frame.
  const LaneMask restarts{mDetectors.lane0 && !mStrips.lane0, mDetectors.lane1 && !mStrips.lane1};
  if (mDetectors.Any())
    RunDetectorPair(mDetector, mCompressorSettings, mFilters, bc,
                    {.input = c.detectorIn,
                     .crossfadeJitter = c.crossfadeJitter,
                     .envelopeJitter = c.envelopeJitter,
                     .envelope = c.envelope,
                     .restarts = restarts},
                    count, mDetectors);
  if (mLinked && mStrips.lane0)
    for (int i = 0; i < count; ++i)
      ShareEnvelope(c.envelope[i]);
  if (mStrips.Any())
    RunGainComputerPair(mGainComputer, mCompressorSettings, bc, {.envelope = c.envelope, .jitter = c.gainJitter, .gain = c.gain},
                        count, mStrips);
  for (int s = 0; s < 2; ++s)
    if (mStrips[s])
      for (int i = 0; i < count; ++i)
        GainApplied(c.gain[i][s], c.inScaled[i][s], c.compressed[i][s], c.removed[i][s]);
  Meters(count);
  const int last = count - 1;
  for (int s = 0; s < 2; ++s)
    mFeedbackSource[s] = mStrips[s] ? c.keyMix[last][s] * c.gain[last][s] : 0.0;

  if (mStrips.Any())
  {
    RunWetStagePair(mWet, mWetSettings, bc,
                    {.compressed = c.compressed, .removed = c.removed, .jitter = c.wetJitter, .wet = c.wet}, count,
                    mStrips);
    RunDryStagePair(mDry, mDrySettings, mFilters, bc, {.keyMix = c.keyMix, .jitter = c.dryJitter, .dry = c.dry}, count, mStrips);
    RunToneStagePair(mTone, mToneSettings, mFilters, bc,
                     {.inScaled = c.inScaled, .wet = c.wet, .dry = c.dry, .envelope = c.envelope, .output = c.output},
                     count, mStrips);
  }
  // A bypassed strip passes its input.
  for (int s = 0; s < 2; ++s)
  {
    if (mStrips[s])
      continue;
    for (int i = 0; i < count; ++i)
      c.output[i][s] = c.stripIn[i][s];
    StripRests(s);
  }

  if (mPowered)
  {
    for (int i = 0; i < count; ++i)
      MidSideDecode(mMidSide, c.output[i]);
    OutputStage(count);
  }
  else
  {
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < 2; ++j)
        c.output[i][j] = c.raw[i][j];
    for (int j = 0; j < 2; ++j)
      PowerOffReset(j);
  }
  for (int i = 0; i < count; ++i)
  {
    outputs[0][start + i] = c.output[i][0];
    outputs[1][start + i] = c.output[i][1];
  }
}

void Engine::ReadInputs(const double* const* inputs, int start, int count)
{
  ChunkFrames& c = mChunk;
  for (int i = 0; i < count; ++i)
  {
    const int t = start + i;
    c.raw[i][0] = inputs[0][t];
    c.raw[i][1] = inputs[1][t];
    StripInputs(c.raw[i][0], c.raw[i][1], c.stripIn[i]);
    for (int s = 0; s < 2; ++s)
    {
      c.inScaled[i][s] = mInputGain * c.stripIn[i][s];
      c.keyMix[i][s] = KeyMix(s, KeyAt(inputs, mKeyInput, s, t), c.inScaled[i][s]);
      // Feedback (only in chunks of one frame) hears the previous frame's key mix times its gain.
      c.detectorIn[i][s] = mFeedForward[s] ? c.keyMix[i][s] : mFeedbackSource[s];
    }
  }
}

void Engine::DrawJitter(int count)
{
  ChunkFrames& c = mChunk;
  const double e = mJitterDepth;
  const bool clipperDraws = mPowered && mClipperSettings.Runs();
  // Held in locals: the draws' stores into the chunk then cannot be taken to change them.
  const LaneMask detectors = mDetectors;
  const LaneMask strips = mStrips;
  WithSubSteps(mBlock.subSteps, [&]<int N>() {
    const std::integral_constant<int, N> steps;
    RandomState rng = mRandomState;
    for (int i = 0; i < count; ++i)
    {
      for (int s = 0; s < 2; ++s)
        if (detectors[s])
          DrawDetectorJitter(rng, e, steps, c.crossfadeJitter[i][s], c.envelopeJitter[i][s]);
      for (int s = 0; s < 2; ++s)
        if (strips[s])
          DrawStripJitter(rng, e, steps, c.gainJitter[i][s], c.wetJitter[i][s], c.dryJitter[i][s]);
      if (clipperDraws)
        c.clipperJitter[i].Draw(rng, steps);
    }
    mRandomState = rng;
  });
}

inline double Engine::KeyMix(int s, double key, double inScaled) const
{
  const double b = mKeyBlend[s];
  return key * mInputGain * b + (1.0 - b) * inScaled;
}

inline bool Engine::MeterOwnUpdate(int s) const { return !mLinked || s == 0 || !mStrips.lane0; }

void Engine::Meters(int count)
{
  const ChunkFrames& c = mChunk;
  const int last = count - 1;
  for (int s = 0; s < 2; ++s)
  {
    if (!mStrips[s])
    {
      // A bypassed strip's meter decays every frame; linked strip 1 decays from strip 0's reading,
      // copied to it anew in every frame, so only the last frame's decay remains.
      const int decays = (s == 1 && !MeterOwnUpdate(1)) ? 1 : count;
      for (int i = 0; i < decays; ++i)
        DecayMeter(mMeterSmoother[s], mMeterComplement, mGainReductionDb[s], mGainReductionNorm[s]);
      continue;
    }
    // The readouts of all but the chunk's last frame are overwritten unread: only the ballistics run.
    if (MeterOwnUpdate(s))
      RunMeterSmoother(mMeterSmoother[s], c.inScaled.at, c.compressed.at, s, last, mMeterA, mMeterComplement);
    MeterUpdate(s, c.inScaled[last][s], c.compressed[last][s]);
  }
}

void Engine::MeterUpdate(int s, double inScaled, double out)
{
  mGainReductionDb[s] = SanitiseMeter(mGainReductionDb[s]);
  mGainReductionNorm[s] = SanitiseMeter(mGainReductionNorm[s]);
  if (!MeterOwnUpdate(s))
    return;  // linked strip 1 shows strip 0's reduction
  StepMeterSmoother(mMeterSmoother[s], InstantReductionDb(inScaled, out), mMeterA, mMeterComplement);
  MeterReadouts(mMeterSmoother[s], mGainReductionDb[s], mGainReductionNorm[s]);
  if (mLinked && s == 0)
  {
    mMeterSmoother[1] = mMeterSmoother[0];
    mGainReductionDb[1] = mGainReductionDb[0];
    mGainReductionNorm[1] = mGainReductionNorm[0];
  }
}

void Engine::StripRests(int s)
{
  mDry.feedback.v[s] = 0.0;
  mDetector.envState.v[s] = 1.0;
  mTone.Clear(s, 0.0);
}

void Engine::OutputStage(int count)
{
  ChunkFrames& c = mChunk;
  double (*const work)[2] = c.output.at;
  if (mClipperSettings.Runs())
  {
    RunClippers(mClipper, mClipperSettings, mBlock, {.jitter = c.clipperJitter, .output = c.output}, count);
  }
  else
  {
    for (int j = 0; j < 2; ++j)
    {
      mClipper.ClearAntiAliasing(j);
      mClipper.prevPre.v[j] = work[count - 1][j];
    }
  }
  for (int i = 0; i < count; ++i)
  {
    for (int j = 0; j < 2; ++j)
    {
      work[i][j] = mOutputGain * work[i][j];
      if (mDelta)
        work[i][j] = Clamp(work[i][j] - c.raw[i][j], -1.0, 1.0);
    }
  }
}

void Engine::PowerOffReset(int j)
{
  // The meter already decayed and the strip rested in this chunk's bypass.
  mDry.feedback.v[j] = kTiny;
  mFeedbackSource[j] = kTiny;
  mClipper.ClearAntiAliasing(j);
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
