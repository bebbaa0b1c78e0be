// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the render summary says about a signal, measured chunk by chunk as it streams past:
// its length, sample peak, true peak and integrated loudness (EBU R 128 through libebur128).

#include <memory>
#include <optional>

#include "hosts/cli/AudioBuffer.h"

// The rates at which integrated loudness and true peak are measured. Below the lower limit the K-weighting
// filter of the loudness standard cannot be made: its high shelf at 1681.97 Hz would lie at or
// above the Nyquist frequency, and libebur128, which designs it for any rate it accepts,
// corrupts memory at some of those rates (16 and 17 Hz). Above the upper limit libebur128
// refuses to start.
constexpr int kMinLoudnessRateHz = 3364;
constexpr int kMaxLoudnessRateHz = 2822400;

struct SignalSummary
{
  double durationSeconds = 0.0;
  double peakDbfs = 0.0;                   // -inf for silence
  std::optional<double> truePeakDbtp;      // -inf for silence; nothing at rates it is not measured at
  // Integrated loudness: -inf when too quiet; nothing when shorter than its 400 ms block, or at
  // rates it is not measured at.
  std::optional<double> loudnessLufs;
};

class SignalMeter
{
public:
  SignalMeter(int nChannels, int sampleRateHz);
  ~SignalMeter();
  SignalMeter(const SignalMeter&) = delete;
  SignalMeter& operator=(const SignalMeter&) = delete;

  // Adds the chunk's valid frames.
  void Add(const AudioChunk& chunk);
  SignalSummary Summary() const;

private:
  class Loudness;

  int mNChannels;
  int mSampleRateHz;
  size_t mFrames = 0;
  double mPeak = 0.0;
  std::unique_ptr<Loudness> mLoudness;  // null where loudness and true peak are not measured
};
