// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain reference engine: the whole signal flow frame by frame, one strip and one
// sub-step at a time, every expression in the order the engine's rules write it. It is
// written to be read and checked line by line, not to be fast; the optimised dsp::Engine
// must give the same bits for every output sample and every published meter value.

#include <cstdint>

#include "dsp/BlockParams.h"

namespace reference {

// Biquad coefficients of one slot of the shared table (a0 = 1).
struct Coefs
{
  double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The three places where the engine deliberately departs from the literal reading of its rules. The
// reference follows the literal reading unless a mend is chosen; each comment gives both readings.
struct Mends
{
  // The meter's instant reduction. Literal: |ln(in) * 20/ln 10| - |ln(out) * 20/ln 10|, which above full
  // scale (positive logarithms) shows a reduction where the signal was made louder, or none where it was
  // reduced. Mended: ln(out) * 20/ln 10 - ln(in) * 20/ln 10, the same bits below full scale.
  bool meterReductionAboveFullScale = false;
  // Linked strip 1 while "L Bypass" is off (strip 0 bypassed). Literal: strip 1's detector runs only when
  // strip 0 runs (it takes strip 0's settings, "Bypass" included), so strip 1 compresses with a frozen
  // envelope and its meter holds its last reading. Mended: strip 1's detector runs whenever either strip
  // runs, and its meter follows its own reduction while strip 0 is bypassed.
  bool linkedRightDetectorWhileLeftBypassed = false;
  // The gain computer's value on the arc between two envelopes. Literal: 1 / (value + 1) as it is; a
  // steep fall of the envelope bulges the arc below 0, where the gain exceeds 1, and below -1, where it
  // turns negative or infinite. Mended: the value floored at 0 first, so the gain stays within (0, 1].
  bool gainComputerFloorAtZero = false;

  // Every mend, as dsp::Engine applies them.
  static Mends All() { return {true, true, true}; }
};

class ReferenceEngine
{
public:
  explicit ReferenceEngine(Mends mends = {}) : mMends(mends) {}

  // Clears the long-lived states for a (new) sample rate; the filters are redesigned at the next block.
  void Reset(double sampleRate);

  // inputs[0..3]: 0, 1 main, 2, 3 key ("ext 1", "ext 2"); outputs[0..1]; all valid for nFrames.
  void ProcessBlock(const dsp::BlockParams& params, double sampleRate, double tempoBpm,
                    const double* const* inputs, double* const* outputs, int nFrames);

  // The meter values of strip 0 or 1 after the last block.
  double GainReductionDb(int strip) const { return mStrip[strip].gainReductionDb; }
  double GainReductionNorm(int strip) const { return mStrip[strip].gainReductionNorm; }

private:
  static constexpr int kNumSlots = 32;
  static constexpr double kTiny = 1e-15;  // offset added to signals and resting value of most states

  // Everything one channel strip (and its output channel) keeps, with its construction values.
  struct Strip
  {
    // Values handed between the stages of one frame.
    double rawIn = kTiny, stripIn = kTiny, inScaled = kTiny, keyMix = kTiny, feedbackSource = kTiny;
    double envelope = kTiny, removed = kTiny, dryFeedback = kTiny, work = kTiny;
    double gainReductionDb = kTiny, gainReductionNorm = kTiny;
    // Biquad states, one pair per slot.
    double z1[kNumSlots], z2[kNumSlots];
    // Detector and envelope.
    double prevDetectorInput = kTiny, prevDetectorLevel = kTiny, prevEnvelope = kTiny;
    double lastDetectorSample = kTiny, activity = kTiny, slowActivity = kTiny, boost = kTiny;
    double envState = 1.0;
    double h3 = 0.0, h4 = 0.0, h5 = 0.0, h6 = 0.0;
    // Wet stage.
    double w1 = kTiny, w2 = kTiny, w3 = kTiny, w4 = kTiny, prevWetDrive = kTiny;
    // Dry stage.
    double d1 = 0.0, d2 = kTiny, d3 = kTiny, d4 = kTiny, d5 = kTiny, prevDryDifference = kTiny;
    // Tone stage, accent and slow stage.
    double t1 = kTiny, prevLowPassed = kTiny, t2 = 0.0, s1 = 0.0, s2 = 0.0, t3 = kTiny;
    // Meter smoother M.
    double meter = kTiny;
    // Output clipper of this channel.
    double prevPreClip = kTiny, x1 = 0.0, x2 = 0.0, f2Prev = 0.0, d1Prev = 0.0;

    Strip();
  };

  // The parameter set one strip uses in a pass, with its per-block values.
  struct StripSetup
  {
    const dsp::StripParams* params = nullptr;
    double attack = 0.0;         // per-sub-step attack coefficient
    double release = 0.0;        // per-sub-step release coefficient
    double slowAutoRelease = 0.0;  // rs, or the tempo-synchronised release
    double detectorThreshold = 0.0;
    double gainThreshold = 1.0;
    bool detectorActive = false;
    bool gainActive = false;
    int keyChannel = 0;
  };

  // Per-block values.
  struct Block
  {
    int n = 8;                   // sub-steps N
    double f = 0.125;            // 1 / N
    double g = 1.0;              // min(1, 1 / rate ratio)
    double e = 0.0;              // jitter depth
    double arcDepth = 1.1547;    // D
    double outputTrim = 1.0;     // T
    double inv = 0.0;            // (double)(1.0f / fs)
    double fastAutoRelease = 0.0;  // rf
    double tempoBpm = 120.0;
    double meterA = 0.0;         // 1 / (fs * 0.2)
    bool linked = false;         // strip 1 with strip 0's settings, one averaged envelope
    bool midSide = false;
    bool delta = false;
    StripSetup strip[2];
  };

  // Block setup.
  void SetupBlock(const dsp::BlockParams& params, double sampleRate, double tempoBpm);
  void Redesign();
  void DesignSidechainFilters();
  // Per frame, in the order of the signal flow.
  void ProcessFrame(const double* const* inputs, double* const* outputs, int i);
  void ReadInputs(const double* const* inputs, int i, double (&key)[2]);
  void DetectorPass(int s, double key);
  double DetectorLevel(int s, double d);
  double Envelope(int s, double level);
  void GainPass(int s);
  void LinkEnvelopes();
  double ComputeGain(int s);
  void ApplyGain(int s, double gain);
  void MeterUpdate(int s);
  void MeterDecay(int s);
  void WetStage(int s);
  void DryStage(int s);
  void ToneStage(int s);
  void SlowStage(int s, double blend);
  void StripBypass(int s);
  void MidSideDecode();
  void OutputPass(int j);
  void Clipper(int j);
  double AntialiasedHardClip(int j, double x);
  void PowerOffReset(int j);

  // Random generator and jitter factors.
  std::uint64_t NextRandom();
  double JitterSmooth();
  double JitterLinear();
  bool NextBit();

  double Biquad(int s, int slot, double in);

  const Mends mMends;
  // Block-level state.
  const dsp::BlockParams* mParams = nullptr;
  bool mPowered = true;
  int mSubSteps = 8;
  int mOversamplingIndex = 0;
  bool mNeedsRecalc = true;
  float mSampleRateF = 0.0f;
  double mRateRatio = 1.0;
  double mSlowCoef = 0.0;
  double mSlowCoefComplement = 0.0;
  std::uint64_t mRandom0 = 0x9E3779B97F4A7C15ull;  // the product's fixed seed word s0
  std::uint64_t mRandom1 = 0;
  Coefs mSlot[kNumSlots];
  Block mBlock;
  Strip mStrip[2];
};

} // namespace reference
