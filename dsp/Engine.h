// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The audio engine: two channel strips (left/right or mid/side), each a compressor
// followed by parallel wet and dry saturation and a tone stage, then an output clipper.
// Framework-free: it takes a per-block parameter snapshot and raw channel pointers.

#include <atomic>
#include <cstdint>

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/Clipper.h"
#include "dsp/Compressor.h"
#include "dsp/DryStage.h"
#include "dsp/FilterBank.h"
#include "dsp/LaneMask.h"
#include "dsp/Metering.h"
#include "dsp/Random.h"
#include "dsp/StageIO.h"
#include "dsp/StageScheduler.h"
#include "dsp/ToneStage.h"
#include "dsp/WetStage.h"

namespace dsp {

// The lowest sample rate processed: there the fastest attack's one-pole coefficient (0.2 ms at two sub-steps,
// 2500 / rate; 1 / 2500 rounds down in float) reaches 1, the limit of a stable one-pole; the others stay far below.
inline constexpr double kMinSampleRateHz = 2500.0;

// Input samples (main and key) beyond this, 100 dB over full scale, read as 0 like non-finite ones: below it
// no setting overflows a state, even held for minutes at 2500 Hz (the slow stage runs away from 2.6e5 held).
inline constexpr double kMaxInputMagnitude = 1e5;

class Engine
{
public:
  // Construction values; nothing is allocated afterwards.
  Engine();

  // Audio-setup thread (processing reset), never concurrently with ProcessBlock.
  void Reset(double sampleRate);

  // Audio thread. Allocates, locks, throws and does I/O nothing.
  // inputs[0..3]: 0, 1 main, 2, 3 side-chain ("ext 1", "ext 2"); outputs[0..1]; all valid for nFrames.
  // While sampleRate is below kMinSampleRateHz or beyond float's range the inputs 0, 1 are copied to the
  // outputs and no state changes. tempoBpm: the host tempo as given; 0 reads as 1, a negative or
  // non-finite tempo as 120 and one above 1000 as 1000.
  void ProcessBlock(const BlockParams& params, double sampleRate, double tempoBpm,
                    const double* const* inputs, double* const* outputs, int nFrames);
  // The same for a caller that numbers its snapshots (paramsSerial above 0; the same number: the
  // same snapshot): when the number, the rate's and the tempo's bits are those of the last block
  // and no redesign was requested, the block settings of the last block stand, as setting them up
  // again would give the same (the per-block setup is a function of these alone).
  void ProcessBlock(const BlockParams& params, uint64_t paramsSerial, double sampleRate, double tempoBpm,
                    const double* const* inputs, double* const* outputs, int nFrames);

  // Any thread: the fixed filters are redesigned at the start of the next block.
  void RequestRecalc() { mNeedsRecalc.store(true, std::memory_order_relaxed); }

  // User-interface thread: the published meter values of strip 0 or 1 as of the last block.
  double GainReductionDb(int strip) const { return mPublishedDb[strip].load(std::memory_order_relaxed); }
  double GainReductionNorm(int strip) const { return mPublishedNorm[strip].load(std::memory_order_relaxed); }

  // Any thread that does not race ProcessBlock (tests, a curve display): the coefficient table and
  // the very slow one-pole coefficient as last designed.
  const FilterBank& Filters() const { return mFilters; }
  double SlowCoefficient() const { return mSlow.k; }
  int SubSteps() const { return mSubSteps; }

private:
  // Per-block setup: redesign when needed, per-block and per-strip constants.
  void SetupBlock(const BlockParams& params, double sampleRate, double tempoBpm);
  void Redesign();
  // Frames start to start + count as one chunk, stage by stage, each stage a two-lane pass over the
  // frames. Frame by frame the order of the stages is the same; across frames a stage may run ahead
  // of a later one, which holds while no stage feeds an earlier one (count 1 while a running
  // detector hears its strip's output).
  void ProcessChunk(const double* const* inputs, double* const* outputs, int start, int count);
  // The chunk's main and key samples: raw input, strip inputs, scaled inputs, key mixes, detector inputs.
  void ReadInputs(const double* const* inputs, int start, int count);
  // Every frame's jitter factors, in the draw order of the frame: the running detectors', then per
  // running strip its gain computer's, wet stage's and dry stage's, then the clipper's.
  void DrawJitter(int count);
  // Channel-mode input of the strips from the main input frame (non-finite samples and those beyond
  // kMaxInputMagnitude as 0).
  void StripInputs(double raw0, double raw1, double (&stripIn)[2]) const;
  // The key mix of strip s from its scaled input and its key.
  double KeyMix(int s, double key, double inScaled) const;
  // Linked strip 1 shows strip 0's reduction; every other running strip meters its own.
  bool MeterOwnUpdate(int s) const;
  // The meters over the chunk: a running strip's ballistic from its scaled input and compressed
  // output, a bypassed strip's decay.
  void Meters(int count);
  // The meter's ballistic step from the strip's scaled input and its compressed output, and its readouts.
  void MeterUpdate(int s, double inScaled, double out);
  // What a bypassed strip leaves behind: its envelope at rest, its feedback and slow stage cleared.
  void StripRests(int s);
  // Output clipper, output gain and delta of the chunk's count frames of output.
  void OutputStage(int count);
  // "Power" off: what the strips and the clipper are left with while the raw input passes.
  void PowerOffReset(int j);
  void PublishMeters();

  // Block-level state.
  bool mPowered = true;  // otherwise the raw input passes ("Power" off)
  int mSubSteps = 8;
  int mOversamplingIndex = 0;
  std::atomic<bool> mNeedsRecalc{true};
  // What the block settings were last set up from: the snapshot's number (0: unknown, set up at
  // the next block), the rate and the tempo as given.
  uint64_t mSetupSerial = 0;
  double mSetupRate = 0.0;
  double mSetupTempo = 0.0;
  float mSampleRateF = 0.0f;
  double mRateRatio = 1.0;
  OnePoleCoef mSlow;
  RandomState mRandomState;
  FilterBank mFilters;

  // Per-strip values carried from frame to frame: the feedback detector's input and the meters.
  double mFeedbackSource[2] = {kTiny, kTiny};
  double mGainReductionDb[2] = {kTiny, kTiny};
  double mGainReductionNorm[2] = {kTiny, kTiny};
  double mMeterSmoother[2] = {kTiny, kTiny};

  // The stages' states, both strips (or channels) side by side in each.
  DetectorState mDetector;
  GainComputerState mGainComputer;
  WetState mWet;
  DryState mDry;
  ToneState mTone;
  ClipperState mClipper;

  // Per-frame values of a chunk of frames processed stage by stage, each a lane pair (element [s] is
  // strip s or channel s), and the chunk's jitter factors, drawn ahead in the frames' draw order. A
  // lane whose strip does not run is computed from whatever its values are and then not used. Of 16,
  // 32, 64 and 128 frames, 64 measured fastest (2 % to 5 % ahead of 32 with two and four sub-steps).
  static constexpr int kChunkFrames = 64;
  struct ChunkFrames
  {
    template <class Quantity, class T = double>
    using Of = FrameBuffer<Quantity, kChunkFrames, T>;  // [frame][strip or channel]

    double raw[kChunkFrames][2];      // the main input as it came
    double stripIn[kChunkFrames][2];  // the strips' inputs (left/right or mid/side)
    Of<quantity::InScaled> inScaled;
    Of<quantity::KeyMix> keyMix;
    Of<quantity::DetectorInput> detectorIn;
    Of<quantity::Envelope> envelope;
    Of<quantity::Gain> gain;
    Of<quantity::Compressed> compressed;
    Of<quantity::Removed> removed;
    Of<quantity::Wet> wet;
    Of<quantity::Dry> dry;
    Of<quantity::Output> output;
    Of<quantity::CrossfadeJitter, SubStepJitter> crossfadeJitter;
    Of<quantity::EnvelopeJitter, SubStepJitter> envelopeJitter;
    Of<quantity::GainJitter, SubStepJitter> gainJitter;
    Of<quantity::WetJitter, SubStepJitter> wetJitter;
    Of<quantity::DryJitter, SubStepJitter> dryJitter;
    ClipperJitter clipperJitter[kChunkFrames];
  };
  ChunkFrames mChunk{};

  // Per-block values: what the stages share, each stage's own settings, and the engine's own.
  BlockConstants mBlock;
  CompressorSettings mCompressorSettings;
  WetSettings mWetSettings;
  DrySettings mDrySettings;
  ToneSettings mToneSettings;
  ClipperSettings mClipperSettings;
  double mJitterDepth = 0.0;   // clamp(noise amount squared, 0, 1)
  double mInputGain = 1.0;
  double mOutputGain = 1.0;
  double mMeterA = 0.0;        // 1 / (fs * 0.2)
  double mMeterComplement = 1.0;
  double mKeyBlend[2] = {0.0, 0.0};         // clamp("Sidechain Blend", 0, 1): the key's share of the key mix
  bool mFeedForward[2] = {true, true};      // the detector hears the key mix, else the last key mix times its gain
  LaneMask mDetectors{false, false};  // the detectors that run
  LaneMask mStrips{false, false};     // the strips whose gain pass runs (not bypassed, powered)
  int mKeyInput[2] = {0, 1};
  bool mLinked = false;       // strip 1 uses strip 0's settings; both follow one averaged envelope
  bool mMidSide = false;
  bool mDelta = false;

  // Meter values as published to the user-interface thread.
  std::atomic<double> mPublishedDb[2];
  std::atomic<double> mPublishedNorm[2];
};

} // namespace dsp
