// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/ReferenceEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace reference {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDbPerLn = 8.685889638065037;              // ln(x) * 20 / ln(10)
constexpr double kRateRatioPerHz = 2.2675736961451248e-05;  // 1 / 44100
constexpr double kThresholdFloor = 0.015848931924611134;    // 10^(-36/20)
constexpr double kThresholdFadeSpan = 0.001933862175778095; // 10^(-35/20) - 10^(-36/20)
constexpr double kGainLawFloor = 1e-5;
constexpr double kBoostShare = 0.369;                       // largest share of the activity boost
constexpr double kDryFadeFloor = 0.06309573444801933;       // 10^(-24/20)
constexpr double kDryFadeSpan = 0.007698843990394472;       // 10^(-23/20) - 10^(-24/20)
constexpr double kWetFadeFloor = 0.1584893192461113;        // 10^(-16/20)
constexpr double kWetFadeSpan = 0.019338621757780977;       // 10^(-15/20) - 10^(-16/20)
constexpr double kDrySlewPerSubStep = 0.00016;
constexpr double kMaxReductionDb = -36.9;
constexpr double kNegligibleDb = 0x1p-54;
constexpr double kMeterRest = 0.001;
constexpr double kClipTolerance = 1e-5;
constexpr double kTrimSmall = 0.9988493699365052;           // -0.01 dB
constexpr double kTrimLarge = 0.9885530946569389;           // -0.1 dB
constexpr double kSyncReleaseFloor = 1e-37;
constexpr float kSlowTimeFactor = 1200.0f;                  // very slow coefficient 2 / (fs * 1200): 600 s
constexpr std::uint64_t kJitterPositions = 44100;           // a draw's position: (r mod 44100) / 22050
constexpr double kJitterHalfPositions = 22050.0;
constexpr double kSubStepLowPassHz = 18000.0;
constexpr double kButterworthQ = 0.7071;
constexpr double kSidechainQ = 0.6071;
constexpr double kSidechainLowestHz = 10.0;                 // a cutoff below 11 Hz designs 10 Hz
constexpr double kClipJitterUp = 1.0000001;                 // the clipper's near-unity random factor
constexpr double kClipJitterDown = 0.9999999;

// The product's decided limits (beyond the engine's rules): the lowest processed rate, the input
// bound, the tempo range and the highest design frequency as a share of its design rate.
constexpr double kMinSampleRateHz = 2500.0;
constexpr double kMaxInputMagnitude = 1e5;
constexpr double kMaxTempoBpm = 1000.0;
constexpr double kFallbackTempoBpm = 120.0;
constexpr double kMaxDesignRatio = 0.45;

// Slots of the coefficient table.
constexpr int kSlotSidechain0 = 0;
constexpr int kSlotBand1750 = 2;
constexpr int kSlotBand13200 = 3;
constexpr int kSlotBand672 = 4;
constexpr int kSlotBand9000 = 5;
constexpr int kSlotHighPass20 = 6;
constexpr int kSlotBand275 = 7;
constexpr int kSlotDetector9 = 9;
constexpr int kSlotDetector10 = 10;
constexpr int kSlotDetector11 = 11;
constexpr int kSlotDetector12 = 12;
constexpr int kSlotDetector13 = 13;
constexpr int kSlotDryLowPass = 20;

// Denormal flush: zero or subnormal becomes +0.
double Flush(double x) { return std::fabs(x) < DBL_MIN ? 0.0 : x; }

double Clamp(double v, double lo, double hi)
{
  const double r = v < lo ? lo : v;
  return hi < r ? hi : r;
}

// Smoothstep 3x^2 - 2x^3 after clamping x to [0, 1].
double S(double x)
{
  x = Clamp(x, 0.0, 1.0);
  return 3.0 * (x * x) - 2.0 * (x * x * x);
}

// Parabolic sine (4/pi) v - (4/pi^2) v |v|.
double ParabolicSine(double v) { return 4.0 / kPi * v - (4.0 / (kPi * kPi) * v) * std::fabs(v); }

// One-pole smoother y = k x + flush((1 - k) y).
double OnePole(double k, double x, double y) { return k * x + Flush((1.0 - k) * y); }

// Half-sample average (v + h) / 2 computed as v - (v - h) * 0.5; h then holds v.
double HalfSample(double v, double& h)
{
  const double result = v - (v - h) * 0.5;
  h = Flush(v);
  return result;
}

enum class Kind { LowPass, HighPass, BandPass };

// Bilinear design with pre-warping from the ratio fc / rate; every coefficient flushed.
Coefs Design(Kind kind, double ratio, double q)
{
  const double K = std::tan(kPi * ratio);
  const double n = 1.0 / (1.0 + K / q + K * K);
  Coefs c;
  c.a1 = Flush(2.0 * (K * K - 1.0) * n);
  c.a2 = Flush((1.0 - K / q + K * K) * n);
  switch (kind)
  {
    case Kind::LowPass:
      c.b0 = Flush(K * K * n);
      c.b1 = Flush(2.0 * (K * K * n));
      c.b2 = c.b0;
      break;
    case Kind::HighPass:
      c.b0 = Flush(n);
      c.b1 = Flush(-2.0 * n);
      c.b2 = Flush(n);
      break;
    case Kind::BandPass:
      c.b0 = Flush(K / q * n);
      c.b1 = 0.0;
      c.b2 = Flush(-(K / q * n));
      break;
  }
  return c;
}

// A main or key sample as the engine reads it: a non-finite one, or one beyond 1e5 (100 dB over
// full scale), is read as 0, so one corrupt sample cannot drive a state to infinity.
double Usable(double v) { return std::fabs(v) <= kMaxInputMagnitude ? v : 0.0; }

// Arc depth D and clipper trim T by sub-step count.
double ArcDepth(int n)
{
  switch (n)
  {
    case 4: return 0.74196552;
    case 8: return 0.66994188;
    case 12: return 0.65144;
    case 16: return 0.643;
    default: return 1.1547;
  }
}

double OutputTrim(int n)
{
  switch (n)
  {
    case 4: return 0.9942600739529567;
    case 8: return 0.9862794856312104;
    case 12: return 0.9851446428040349;
    case 16: return 0.9840111057611337;
    default: return 1.0;
  }
}

bool IsNormal(double v) { return std::fpclassify(v) == FP_NORMAL; }

double SanitisedMeter(double v) { return IsNormal(v) ? v : kMeterRest; }

// Antiderivatives of the hard clipper clamp(v, -1, 1).
double Sign(double v) { return static_cast<double>((v > 0.0) - (v < 0.0)); }
double F1(double v) { return std::fabs(v) <= 1.0 ? v * v / 2.0 : v * Sign(v) - 1.0 / 2.0; }
double F2(double v)
{
  return std::fabs(v) <= 1.0 ? v * v * v / 6.0 : (v * v / 2.0 + 1.0 / 6.0) * Sign(v) - v / 2.0;
}

} // namespace

ReferenceEngine::Strip::Strip()
{
  for (int k = 0; k < kNumSlots; ++k)
    z1[k] = z2[k] = kTiny;
}

// ---- Reset ----

void ReferenceEngine::Reset(double sampleRate)
{
  mNeedsRecalc = true;
  mSampleRateF = static_cast<float>(sampleRate);
  mRateRatio = std::max(1.0, static_cast<double>(mSampleRateF) * kRateRatioPerHz);
  mSlowCoef = 0.0;
  mSlowCoefComplement = 0.0;
  for (Strip& st : mStrip)
  {
    for (int k = 0; k < kNumSlots; ++k)
      st.z1[k] = st.z2[k] = 0.0;
    st.lastDetectorSample = st.activity = st.slowActivity = st.boost = 0.0;
    st.envState = 0.0;
    st.h3 = st.h4 = st.h5 = st.h6 = 0.0;
    st.w1 = st.w2 = st.w3 = st.w4 = 0.0;
    st.d1 = st.d2 = st.d3 = st.d4 = st.d5 = 0.0;
    st.t1 = st.t2 = st.t3 = 0.0;
    st.s1 = 0.0;
    st.meter = 0.0;
    st.envelope = 0.0;
    st.removed = 0.0;
    st.gainReductionDb = kMeterRest;
    st.gainReductionNorm = kMeterRest;
  }
}

// ---- Block setup ----

void ReferenceEngine::ProcessBlock(const dsp::BlockParams& params, double sampleRate, double tempoBpm,
                                   const double* const* inputs, double* const* outputs, int nFrames)
{
  // Below the lowest processed rate (and at a rate single precision cannot hold) the main input
  // passes through and no state changes.
  if (!(sampleRate >= kMinSampleRateHz && std::isfinite(static_cast<float>(sampleRate))))
  {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < nFrames; ++i)
        outputs[j][i] = inputs[j][i];
    return;
  }
  SetupBlock(params, sampleRate, tempoBpm);
  for (int i = 0; i < nFrames; ++i)
    ProcessFrame(inputs, outputs, i);
}

void ReferenceEngine::SetupBlock(const dsp::BlockParams& params, double sampleRate, double tempoBpm)
{
  mParams = &params;
  if (params.overSampling != mOversamplingIndex)
    mNeedsRecalc = true;
  mOversamplingIndex = params.overSampling;
  mPowered = params.powered;
  if (static_cast<double>(mSampleRateF) != sampleRate)
    mNeedsRecalc = true;
  mSampleRateF = static_cast<float>(sampleRate);
  mRateRatio = static_cast<double>(mSampleRateF) * kRateRatioPerHz;
  if (mRateRatio < 1.0)
    mRateRatio = 1.0;
  if (mNeedsRecalc)
  {
    Redesign();
    mNeedsRecalc = false;
  }

  Block& b = mBlock;
  const float fs = mSampleRateF;
  b.n = mSubSteps;
  const double N = static_cast<double>(b.n);
  b.f = std::min(1.0, 1.0 / N);
  b.g = std::min(1.0, 1.0 / mRateRatio);
  b.e = Clamp(params.noiseAmountSquared, 0.0, 1.0);
  b.arcDepth = ArcDepth(b.n);
  b.outputTrim = OutputTrim(b.n);
  b.inv = static_cast<double>(1.0f / fs);
  b.fastAutoRelease = static_cast<double>((1.0f / fs) * 25.0f / static_cast<float>(b.n));
  b.meterA = 1.0 / (static_cast<double>(fs) * 0.2);
  // The host tempo: 0 reads as 1; a negative or non-finite one as 120; above 1000 BPM as 1000, where
  // the synchronised release stays a stable one-pole coefficient at every rate.
  if (tempoBpm == 0.0)
    b.tempoBpm = 1.0;
  else if (!(tempoBpm > 0.0) || !std::isfinite(tempoBpm))
    b.tempoBpm = kFallbackTempoBpm;
  else
    b.tempoBpm = std::min(tempoBpm, kMaxTempoBpm);
  b.linked = params.linked;
  b.midSide = params.midSide;
  b.delta = params.delta;

  const bool powered = mPowered;
  for (int s = 0; s < 2; ++s)
  {
    // Strip 1 uses the R-prefixed parameters only when the strips are not linked; whether its gain
    // pass runs is always "R Bypass"'s.
    StripSetup& st = b.strip[s];
    const dsp::StripParams& P = params.strip[(s == 1 && !b.linked) ? 1 : 0];
    st.params = &P;
    st.detectorActive = powered && P.runs;
    if (s == 1 && b.linked && mMends.linkedRightDetectorWhileLeftBypassed)
      st.detectorActive = powered && (params.strip[0].runs || params.strip[1].runs);
    st.gainActive = powered && params.strip[s].runs;
    // The key: the input its source names (inputs 0 to 3 in order), or the strip's own channel.
    st.keyChannel = P.keySource != dsp::EKeySource::kOwnChannel ? static_cast<int>(P.keySource) : (b.linked ? 0 : s);

    const double attackCoef = 1000.0 / P.attackMs * b.inv;
    const double releaseCoef = 1000.0 / P.releaseMs * b.inv;
    st.attack = attackCoef / N + kTiny;
    st.release = releaseCoef / N + kTiny;
    st.slowAutoRelease = b.inv * 0.5 / N;
    // With auto release, the tempo-synchronised release replaces its slow coefficient (without auto
    // release it has no effect): the note value, in beats, sets the time.
    if (P.autoRelease && P.syncReleaseBeats)
    {
      const double beats = *P.syncReleaseBeats;
      const double seconds = beats * 60.0 / b.tempoBpm;
      double sync = 1.0 / seconds * b.inv / N;
      if (sync <= 0.0)
        sync = kSyncReleaseFloor;
      st.slowAutoRelease = sync;
    }
    const double thr = P.thresholdGain;
    const double fade = Clamp((thr - kThresholdFloor) / kThresholdFadeSpan, 0.0, 1.0);
    st.detectorThreshold = fade * thr;
    st.gainThreshold = fade * thr + (1.0 - fade) * kGainLawFloor;
  }
  DesignSidechainFilters();
}

void ReferenceEngine::Redesign()
{
  constexpr int kCounts[5] = {2, 4, 8, 12, 16};
  if (mOversamplingIndex >= 0 && mOversamplingIndex <= 4)
    mSubSteps = kCounts[mOversamplingIndex];
  mSlowCoef = Flush(2.0 / Flush(static_cast<double>(mSampleRateF * kSlowTimeFactor)));
  mSlowCoefComplement = 1.0 - mSlowCoef;

  // The sub-step low-passes at N times the rate: the rate a float product, 18 kHz divided by it in
  // double. Every design frequency is kept below 0.45 of its design rate, so low rates stay stable.
  const double subRate = static_cast<double>(static_cast<float>(mSubSteps) * mSampleRateF);
  const double subRatio = std::min(kSubStepLowPassHz, kMaxDesignRatio * subRate) / subRate;
  for (int slot : {kSlotDetector9, kSlotDetector10, kSlotDetector11, kSlotDetector12, kSlotDetector13, kSlotDryLowPass})
    mSlot[slot] = Design(Kind::LowPass, subRatio, kButterworthQ);
  // The tone and slow filters at the base rate, the ratio formed in single precision.
  const auto fixed = [&](int slot, Kind kind, double fcHz, double q) {
    const double fcUsedHz = std::min(fcHz, kMaxDesignRatio * static_cast<double>(mSampleRateF));
    const double ratio = static_cast<double>(static_cast<float>(fcUsedHz) / mSampleRateF);
    mSlot[slot] = Design(kind, ratio, q);
  };
  fixed(kSlotBand275, Kind::BandPass, 275.0, 0.3071);
  fixed(kSlotBand1750, Kind::BandPass, 1750.0, 0.44);
  fixed(kSlotBand13200, Kind::BandPass, 13200.0, 1.69);
  fixed(kSlotBand672, Kind::BandPass, 672.0, 0.16);
  fixed(kSlotBand9000, Kind::BandPass, 9000.0, 1.3071);
  fixed(kSlotHighPass20, Kind::HighPass, 20.0, 1.3071);
}

void ReferenceEngine::DesignSidechainFilters()
{
  const double rate = static_cast<double>(mSampleRateF);
  for (int s = 0; s < 2; ++s)
  {
    double fcHz = mBlock.strip[s].params->sidechainHz;
    if (fcHz < 11.0)
      fcHz = kSidechainLowestHz;
    // Kept below 0.45 of the rate like every design.
    const double ratio = std::min(fcHz, kMaxDesignRatio * rate) / rate;
    mSlot[kSlotSidechain0 + s] = Design(Kind::HighPass, ratio, kSidechainQ);
  }
}

// ---- Random generator (xoroshiro128++) and jitter factors ----

std::uint64_t ReferenceEngine::NextRandom()
{
  const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  const std::uint64_t s0 = mRandom0;
  std::uint64_t s1 = mRandom1;
  const std::uint64_t result = rotl(s0 + s1, 17) + s0;
  s1 ^= s0;
  mRandom0 = rotl(s0, 49) ^ s1 ^ (s1 << 21);
  mRandom1 = rotl(s1, 28);
  return result;
}

double ReferenceEngine::JitterSmooth()
{
  const double u = Clamp(static_cast<double>(NextRandom() % kJitterPositions) / kJitterHalfPositions, 0.0, 1.0);
  const double m = 0.7 * (1.0 - S(u)) + 1.3 * S(u);
  return m * mBlock.e + (1.0 - mBlock.e);
}

double ReferenceEngine::JitterLinear()
{
  const double u = Clamp(static_cast<double>(NextRandom() % kJitterPositions) / kJitterHalfPositions, 0.0, 1.0);
  const double m = 0.7 * (1.0 - u) + 1.3 * u;
  return m * mBlock.e + (1.0 - mBlock.e);
}

bool ReferenceEngine::NextBit() { return (NextRandom() & 1u) != 0; }

double ReferenceEngine::Biquad(int s, int slot, double in)
{
  const Coefs& c = mSlot[slot];
  Strip& st = mStrip[s];
  const double out = c.b0 * in + st.z1[slot];
  st.z1[slot] = Flush(c.b1 * in + st.z2[slot] - c.a1 * out);
  st.z2[slot] = Flush(c.b2 * in - c.a2 * out);
  return out;
}

// ---- One frame ----

void ReferenceEngine::ProcessFrame(const double* const* inputs, double* const* outputs, int i)
{
  double key[2];
  ReadInputs(inputs, i, key);
  DetectorPass(0, key[0]);
  DetectorPass(1, key[1]);
  GainPass(0);
  GainPass(1);
  MidSideDecode();
  OutputPass(0);
  OutputPass(1);
  outputs[0][i] = mStrip[0].work;
  outputs[1][i] = mStrip[1].work;
}

// Channel mode and key signals. The raw input is kept untouched for power-off and delta.
void ReferenceEngine::ReadInputs(const double* const* inputs, int i, double (&key)[2])
{
  const double in0 = Usable(inputs[0][i]);
  const double in1 = Usable(inputs[1][i]);
  const double mid = (in0 + in1) * 0.5 + kTiny;
  const double side = (in0 - in1) + kTiny;  // not halved
  mStrip[0].rawIn = inputs[0][i];
  mStrip[1].rawIn = inputs[1][i];
  mStrip[0].stripIn = mBlock.midSide ? mid : in0;
  mStrip[1].stripIn = mBlock.midSide ? side : in1;
  for (int s = 0; s < 2; ++s)
  {
    mStrip[s].work = mStrip[s].stripIn;
    // Always from the raw inputs, also in mid/side mode.
    key[s] = Usable(inputs[mBlock.strip[s].keyChannel][i]) + kTiny;
  }
}

// Detector pass: scaled input, key mix and detector input always; the envelope only when active.
void ReferenceEngine::DetectorPass(int s, double key)
{
  Strip& st = mStrip[s];
  const StripSetup& setup = mBlock.strip[s];
  const dsp::StripParams& P = *setup.params;
  const double inputGain = mParams->inputGain;
  st.inScaled = inputGain * st.stripIn;
  const double b = Clamp(P.sidechainBlend, 0.0, 1.0);
  st.keyMix = key * inputGain * b + (1.0 - b) * st.inScaled;
  // Feed-forward hears the key mix; feedback the previous key mix times the gain computed for it.
  double d = st.keyMix;
  if (!P.feedForward)
    d = st.feedbackSource;
  if (!setup.detectorActive)
    return;
  const double level = DetectorLevel(s, d);
  st.envelope = Envelope(s, level);
}

// Side-chain filter (before), level calibration, activity boost and the detector sub-steps:
// the crossfade of the previous and current input inside sines through the 18 kHz low-passes,
// the dead zone around the threshold, and the side-chain filter (after). Returns the level.
double ReferenceEngine::DetectorLevel(int s, double d)
{
  Strip& st = mStrip[s];
  const StripSetup& setup = mBlock.strip[s];
  const dsp::StripParams& P = *setup.params;
  const Block& b = mBlock;
  const int sidechainSlot = kSlotSidechain0 + s;
  if (P.filterBeforeDetector)
    d = Biquad(s, sidechainSlot, d);

  // Activity boost: its ratio rb is held at 0 (the smoothers still run), so the boost stays 0.
  d = Flush(mParams->levelCalibrationGain * d);
  const double movement = std::fabs(d - st.lastDetectorSample);
  st.lastDetectorSample = d;
  st.activity = OnePole(b.g, movement, st.activity);
  st.slowActivity = OnePole(mSlowCoef, st.activity, st.slowActivity);
  const double rb = 0.0;
  st.boost = OnePole(mSlowCoef / 3.0, rb, st.boost);
  d = d + st.boost * d * kBoostShare;

  const double p = st.prevDetectorInput;
  double sum = 0.0;
  for (int k = 0; k < b.n; ++k)
  {
    const double j = JitterSmooth();
    const double q = S(k * b.f * j);
    const double r = S((1.0 - k * b.f) * j);
    double y = Biquad(s, kSlotDetector11,
                      Biquad(s, kSlotDetector9, std::sin(q * p)) + Biquad(s, kSlotDetector10, std::sin(r * d)));
    y = HalfSample(y, st.h3);
    double a = kTiny;
    if (y > 0.0)
    {
      a = y - setup.detectorThreshold;
      if (a < 0.0)
        a = kTiny;
    }
    if (y < 0.0)
    {
      a = y + setup.detectorThreshold;
      if (a > 0.0)
        a = kTiny;
    }
    a = HalfSample(a, st.h4);
    sum += Biquad(s, kSlotDetector13, Biquad(s, kSlotDetector12, a));
  }
  st.prevDetectorInput = d;
  double level = b.f * sum;
  if (!P.filterBeforeDetector)
    level = Biquad(s, sidechainSlot, level);
  return level;
}

// Envelope sub-steps: the arc from the previous level to this one, the excess in dB, attack and
// release blended by the smoothstep of the excess; returns the sub-step average.
double ReferenceEngine::Envelope(int s, double level)
{
  Strip& st = mStrip[s];
  const StripSetup& setup = mBlock.strip[s];
  const Block& b = mBlock;
  const double pl = st.prevDetectorLevel;
  const double step = (level - pl) * b.f;
  const double mid = level * 0.5 + pl * 0.5;
  const double atk = setup.attack;
  double sum = kTiny;
  for (int k = 0; k < b.n; ++k)
  {
    const double j = JitterSmooth();
    const double t = b.f * k * j;
    const double arc = std::sqrt((2.0 - t) * t);
    double v = std::fabs(arc * step * b.arcDepth + step * k + mid);
    v = HalfSample(v, st.h5);
    const double gdb = std::log(std::fabs(v + 1.0)) * kDbPerLn;
    double rel = setup.release;
    if (setup.params->autoRelease)
    {
      double w = Clamp(gdb / 3.0, 0.0, 1.0);
      w = Clamp((1.5 * w - 0.5 * (w * w * w)) * gdb, 0.0, 1.0);
      rel = (1.0 - S(w)) * setup.slowAutoRelease + S(w) * b.fastAutoRelease;
    }
    const double z = S(v * j);
    const double E = st.envState;
    double o = z * ((gdb + 1.0) * atk + E * (1.0 - atk)) + (1.0 - z) * (1.0 - rel) * E;
    o = HalfSample(o, st.h6);
    st.envState = o;
    sum += o;
  }
  st.prevDetectorLevel = level;
  return b.f * sum;
}

// Gain pass of strip s: the compressor's gain, meter, wet and dry stages, tone and slow stages;
// a strip that does not run copies its input and forgets its past.
void ReferenceEngine::GainPass(int s)
{
  if (!mBlock.strip[s].gainActive)
  {
    StripBypass(s);
    return;
  }
  if (s == 0 && mBlock.linked)
    LinkEnvelopes();
  ApplyGain(s, ComputeGain(s));
  MeterUpdate(s);
  WetStage(s);
  DryStage(s);
  ToneStage(s);
}

// "Channel Link" 0: both strips follow the average of their envelopes.
void ReferenceEngine::LinkEnvelopes()
{
  const double average = 0.5 * mStrip[0].envelope + 0.5 * mStrip[1].envelope;
  mStrip[0].envelope = average;
  mStrip[1].envelope = average;
}

// Gain sub-steps: 1 / (1 + envelope) along the arc from the previous envelope, then the threshold limit.
double ReferenceEngine::ComputeGain(int s)
{
  Strip& st = mStrip[s];
  const Block& b = mBlock;
  const double pe = st.prevEnvelope;
  const double env = st.envelope;
  const double step = (env - pe) * b.f;
  const double mid = Flush(pe * 0.5 + env * 0.5);
  double sum = kTiny;
  for (int k = 0; k < b.n; ++k)
  {
    const double j = JitterSmooth();
    const double t = b.f * k * j;
    const double arc = std::sqrt((2.0 - t) * t);
    double value = arc * step * b.arcDepth + step * k + mid;
    if (mMends.gainComputerFloorAtZero && value < 0.0)
      value = 0.0;
    sum += 1.0 / (value + 1.0);
  }
  st.prevEnvelope = env;
  const double gi = b.f * sum;
  const double o = Clamp(gi + b.strip[s].gainThreshold, 0.0, 1.0);
  return (1.0 - S(o)) * gi + S(o);
}

void ReferenceEngine::ApplyGain(int s, double gain)
{
  Strip& st = mStrip[s];
  st.work = gain * st.inScaled;
  st.feedbackSource = st.keyMix * gain;
  st.removed = st.inScaled - st.work;
}

// Meter update: the instant reduction (levels in single precision), its 0.2-second ballistic and
// the readouts. Linked, strip 0's result goes to both strips and strip 1 only sanitises (mended: unless
// strip 0 is bypassed).
void ReferenceEngine::MeterUpdate(int s)
{
  Strip& st = mStrip[s];
  st.gainReductionDb = SanitisedMeter(st.gainReductionDb);
  st.gainReductionNorm = SanitisedMeter(st.gainReductionNorm);
  const bool ownsMeter = mMends.linkedRightDetectorWhileLeftBypassed && !mBlock.strip[0].gainActive;
  if (mBlock.linked && s == 1 && !ownsMeter)
    return;
  const float inF = static_cast<float>(st.inScaled);
  const float outF = static_cast<float>(st.work);
  const double a = static_cast<double>(std::sqrt(inF * inF));
  const double b = static_cast<double>(std::sqrt(outF * outF));
  double gN = mMends.meterReductionAboveFullScale ? std::log(b) * kDbPerLn - std::log(a) * kDbPerLn
                                                  : std::fabs(std::log(a) * kDbPerLn) - std::fabs(std::log(b) * kDbPerLn);
  if (std::fabs(gN) < kNegligibleDb || !std::isfinite(gN))
    gN = 0.0;
  const double w = std::min(0.0, std::max(gN, kMaxReductionDb));
  const double A = mBlock.meterA;
  st.meter = w * A + Flush((1.0 - A) * st.meter);
  st.gainReductionDb = SanitisedMeter(st.meter);
  const double t = Clamp(-st.gainReductionDb / 10.0, 0.0, 1.0);
  st.gainReductionNorm = 0.53333333334 * Clamp((t - 0.2) / 0.8, 0.0, 1.0) + 0.2 * Clamp((t - 0.1) / 0.1, 0.0, 1.0) +
                         0.26666666666 * Clamp(t / 0.1, 0.0, 1.0);
  if (mBlock.linked && s == 0)
  {
    Strip& other = mStrip[1];
    other.meter = st.meter;
    other.gainReductionDb = st.gainReductionDb;
    other.gainReductionNorm = st.gainReductionNorm;
  }
}

// Meter decay toward 0 dB; the needle follows the linear scale (-M rounded to float, divided in float).
void ReferenceEngine::MeterDecay(int s)
{
  Strip& st = mStrip[s];
  st.meter = Flush((1.0 - mBlock.meterA) * st.meter);
  st.gainReductionDb = st.meter;
  const float negDb = static_cast<float>(-st.meter);
  st.gainReductionNorm = static_cast<double>(static_cast<float>(Clamp(negDb / 10.0f, 0.0, 1.0)));
}

// Wet stage: the compressed signal's drive through a windowed parabolic-sine saturation on
// sub-steps, high-pass split, wet gain.
void ReferenceEngine::WetStage(int s)
{
  Strip& st = mStrip[s];
  const Block& b = mBlock;
  const dsp::StripParams& P = *b.strip[s].params;
  st.w1 = OnePole(0.15 * b.g, st.work - st.removed, st.w1);
  const double dw = P.wetSat * st.w1;
  const double gx = st.work - dw;
  double sum = 0.0;
  for (int k = 0; k < b.n; ++k)
  {
    const double j = JitterLinear();
    const double wo = S(k * b.f * j * j);
    const double wn = S((1.0 - k * b.f * j) * j);
    st.w2 = OnePole(0.25 * b.f * b.g, wn * dw + wo * st.prevWetDrive, st.w2);
    double v = st.w2;
    const double m = S(1.0 - std::fabs(2.0 * v));  // the drive fades out as |v| approaches 0.5
    v = v * m;
    st.w3 = OnePole(0.5 * b.f * b.g, v - ParabolicSine(v), st.w3);
    sum += st.w3;
  }
  st.prevWetDrive = dw;
  const double hb = b.f * sum - gx;
  st.w4 = OnePole(0.075 * b.g, hb, st.w4);
  const double a = Clamp(0.7 * P.wetSat, 0.0, 1.0);
  st.work = (st.work - a * (hb - st.w4)) * P.wetGain;
}

// Dry stage: a slew-limited, low-passed follower of the key mix on sub-steps, saturated by a sine,
// two leaky accumulators; its difference to the key mix adds the dry saturation. Faded in above
// the bottom of the dry gain range.
void ReferenceEngine::DryStage(int s)
{
  Strip& st = mStrip[s];
  const Block& b = mBlock;
  const dsp::StripParams& P = *b.strip[s].params;
  const double d = st.keyMix - st.dryFeedback;
  const double mid = Flush(0.5 * d + 0.5 * st.prevDryDifference);
  const double lim = kDrySlewPerSubStep / mRateRatio;
  double x = st.keyMix;
  double sum = 0.0;
  for (int k = 0; k < b.n; ++k)
  {
    const double j = JitterSmooth();
    const double wPrev = S(k * b.f * j);
    const double wCur = S((1.0 - k * b.f) * j);
    const double h = wCur * d + wPrev * mid;
    if (h > lim)
      x = st.dryFeedback + lim;
    if (-h > lim)
      x = st.dryFeedback - lim;
    const double x2 = (x + st.d1) / 2.0;
    st.d1 = Flush(b.f * b.g * x + (1.0 - b.f * b.g) * st.d1);
    const double y = Biquad(s, kSlotDryLowPass, x2);
    x = y;
    sum = sum + std::sin(y);
    st.d2 = OnePole(0.4 * b.f * b.g, sum, st.d2);
    sum = st.d2;
    st.d3 = OnePole(0.03 * b.f * b.g, sum, st.d3);
    sum = sum - st.d3;
  }
  st.prevDryDifference = d;
  st.dryFeedback = b.f * sum;
  const double q0 = st.dryFeedback - st.keyMix;
  const double q = q0 * 0.5 * 0.8 + q0 * 0.2;
  st.d4 = OnePole(0.4 * b.g, q, st.d4);
  st.d5 = OnePole(0.03 * b.g, st.d4, st.d5);
  const double t = Clamp((P.dryGain - kDryFadeFloor) / kDryFadeSpan, 0.0, 1.0);
  st.keyMix = (st.keyMix + 0.7 * Clamp(P.drySat, 0.0, 1.0) * (st.d4 - st.d5)) * t;
}

// Tone stage: the wet signal blended by the envelope with a band-filtered reconstruction of the
// input ("Temph"), the wet fade, the dry mix, the high-frequency accent; then the slow stage.
void ReferenceEngine::ToneStage(int s)
{
  Strip& st = mStrip[s];
  const Block& b = mBlock;
  const dsp::StripParams& P = *b.strip[s].params;
  const double Wet = P.wetGain;
  const double dep = mParams->temphAmount * 0.5 + std::min(1.0, std::max(0.0, (Wet - 1.0) / 1.5));
  const double e = st.inScaled - st.work;
  const double y2 = Biquad(s, kSlotBand1750, e);
  const double y3 = Biquad(s, kSlotBand13200, e);
  const double y4 = Biquad(s, kSlotBand672, e);
  const double y5 = Biquad(s, kSlotBand9000, e);
  const double y7 = Biquad(s, kSlotBand275, e);
  const double rec = st.inScaled - (y3 + y4 * dep + y5 + y7 + y2) * 0.5;
  const double A = Clamp((Wet - kWetFadeFloor) / kWetFadeSpan, 0.0, 1.0);
  const double blend = S(dep * st.envelope);
  st.work = ((1.0 - blend) * st.work + blend * rec) * A;
  st.work = st.work + P.dryGain * st.keyMix;
  // Accent: a share of the second difference of the low-passed output.
  const double pl = st.prevLowPassed;
  st.t1 = OnePole(b.g, st.work, st.t1);
  st.prevLowPassed = st.t1;
  const double lt = st.work - pl;
  const double lu = st.t2;
  st.t2 = Flush((1.0 - b.g) * lu + b.g * lt);
  st.work = st.work + 0.075 * Clamp(dep, 0.0, 1.0) * (lt - (lt + lu) / 2.0);
  SlowStage(s, blend);
}

// Slow stage: the changes of the output's long-term average, above 20 Hz and smoothed, fed back
// in proportion to the envelope blend.
void ReferenceEngine::SlowStage(int s, double blend)
{
  Strip& st = mStrip[s];
  st.s1 = mSlowCoef * st.work + mSlowCoefComplement * st.s1;
  const double l = st.s1 - st.s2 * st.s1;
  st.s2 = mSlowCoef * std::fabs(st.s1) + mSlowCoefComplement * st.s2;
  st.s2 = Flush(ParabolicSine(st.s2));
  const double y6 = Biquad(s, kSlotHighPass20, l);
  st.t3 = OnePole(0.003 * mBlock.g, y6, st.t3);
  st.work = st.work + blend * st.t3;
}

void ReferenceEngine::StripBypass(int s)
{
  Strip& st = mStrip[s];
  st.work = st.stripIn;
  st.envelope = 0.0;
  st.keyMix = 0.0;
  st.inScaled = 0.0;
  st.removed = 0.0;
  st.dryFeedback = 0.0;
  st.feedbackSource = 0.0;
  st.envState = 1.0;
  st.s1 = 0.0;
  st.s2 = 0.0;
  st.prevLowPassed = 0.0;
  MeterDecay(s);
}

void ReferenceEngine::MidSideDecode()
{
  if (!mBlock.midSide)
    return;
  const double w0 = mStrip[0].work;
  const double w1 = mStrip[1].work;
  mStrip[0].work = w0 + 0.5 * w1;
  mStrip[1].work = w0 - 0.5 * w1;
}

// Output pass of channel j: clipper, output gain and delta; with "Power" off the raw input.
void ReferenceEngine::OutputPass(int j)
{
  Strip& st = mStrip[j];
  if (!mPowered)
  {
    st.work = st.rawIn;
    PowerOffReset(j);
    return;
  }
  Clipper(j);
  st.work = mParams->outputGain * st.work;
  if (mBlock.delta)
    st.work = Clamp(st.work - st.rawIn, -1.0, 1.0);
}

// Output clipper: the anti-aliased hard clipper and the sine-driven cubic soft clipper blended by
// "Clip", on sub-steps along the arc from the previous sample with a near-unity random factor.
void ReferenceEngine::Clipper(int j)
{
  Strip& st = mStrip[j];
  const Block& b = mBlock;
  const double k0 = mParams->clipAmount;
  const double pre = st.work;
  if (!(k0 > 0.01))
  {
    st.x1 = st.x2 = st.f2Prev = st.d1Prev = 0.0;
    st.prevPreClip = pre;
    return;
  }
  const double step = (pre - st.prevPreClip) * b.f;
  const double mid = Flush(pre * 0.5 + st.prevPreClip * 0.5);
  const double k = Clamp(k0, 0.0, 1.0);
  const double a = 1.25 * k + (1.0 - k);
  const double H = S(k);
  const double trim = b.outputTrim * kTrimSmall;
  double sum = 0.0;
  for (int i = 0; i < b.n; ++i)
  {
    const double ls = NextBit() ? kClipJitterUp : kClipJitterDown;
    const double t = i * b.f * ls;
    const double arc = std::sqrt((2.0 - t) * t);
    const double u = a * ls;
    const double sv = std::sin((arc * step * b.arcDepth + step * i + mid) * ls * u) * u;
    const double soft = 1.5 * sv - 0.5 * (sv * sv * sv);
    double hard = AntialiasedHardClip(j, st.work) + step;
    hard = hard + 0.003 * step;
    const double v = Clamp((1.0 - H) * hard + H * soft, -1.0, 1.0) * trim;
    sum += Clamp(v, -1.0, 1.0);
  }
  st.work = Clamp(b.f * sum * kTrimLarge, -1.0, 1.0) * kTrimSmall;
  st.prevPreClip = pre;
}

// Second-order anti-aliased hard clipper of channel j: divided differences of the antiderivatives,
// with the ill-conditioned branches within the tolerance.
double ReferenceEngine::AntialiasedHardClip(int j, double x)
{
  Strip& st = mStrip[j];
  const double F2x = Flush(F2(x));
  const double D1 = std::fabs(x - st.x1) < kClipTolerance ? F1((x + st.x1) / 2.0) : (F2x - st.f2Prev) / (x - st.x1);
  double result;
  if (std::fabs(x - st.x2) < kClipTolerance)
  {
    const double xb = (st.x2 + x) / 2.0;
    const double d = xb - st.x1;
    if (std::fabs(d) < kClipTolerance)
      result = Clamp((st.x1 + xb) / 2.0, -1.0, 1.0);
    else
      result = (2.0 / d) * (F1(xb) + (st.f2Prev - F2(xb)) / d);
  }
  else
  {
    result = 2.0 * (D1 - st.d1Prev) / (x - st.x2);
  }
  st.d1Prev = Flush(D1);
  st.x2 = Flush(st.x1);
  st.x1 = Flush(x);
  st.f2Prev = F2x;
  return result;
}

// "Power" off: the strip values to 1e-15 (the envelope to 0, its state to 1), the raw input to 1e-15
// after it went out, the clipper's anti-aliasing and the slow stage cleared. The meter decays once
// per frame, in the strip bypass that ran in this frame's gain pass.
void ReferenceEngine::PowerOffReset(int j)
{
  Strip& st = mStrip[j];
  st.envelope = 0.0;
  st.keyMix = kTiny;
  st.inScaled = kTiny;
  st.removed = kTiny;
  st.dryFeedback = kTiny;
  st.feedbackSource = kTiny;
  st.envState = 1.0;
  st.rawIn = kTiny;
  st.x1 = st.x2 = st.f2Prev = st.d1Prev = 0.0;
  st.s1 = 0.0;
  st.s2 = 0.0;
  st.prevLowPassed = kTiny;
}

} // namespace reference
