// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The course of a render over time, as the plot of the render shows it: for every 100 ms of
// the input, the level of input and output, whether the output's true peak went above
// 0 dBTP, and the deepest gain reduction each strip's meter showed. Collected while the audio
// streams past; it keeps a few numbers per 100 ms and nothing of the audio itself.
//
// The level is the short-term loudness (EBU R 128, the last 3 s) through libebur128 at the
// rates where loudness is measured (kMinLoudnessRateHz to kMaxLoudnessRateHz), and the sample
// peak of the 100 ms elsewhere; true peak is measured at the same rates as loudness.

#include <cstddef>
#include <memory>
#include <vector>

#include "hosts/cli/AudioBuffer.h"

enum class ETimelineLevel
{
  ShortTermLoudness, // LUFS
  SamplePeak,        // dBFS
};

struct TimelineWindow
{
  double endSeconds = 0.0;        // where the window ends (the last one may be shorter)
  double inputDb = 0.0;           // -inf for silence
  double outputDb = 0.0;          // -inf for silence
  bool outputOverZeroDbtp = false;
  double reductionLeftDb = 0.0;   // the deepest meter reading of the window, 0 or below
  double reductionRightDb = 0.0;
};

class RenderTimeline
{
public:
  static constexpr double kWindowSeconds = 0.1;

  RenderTimeline(int nChannels, int sampleRateHz);
  ~RenderTimeline();
  RenderTimeline(const RenderTimeline&) = delete;
  RenderTimeline& operator=(const RenderTimeline&) = delete;

  // The valid frames of a chunk of input and the output made from it (as many frames).
  void AddAudio(const AudioChunk& input, const AudioChunk& output);
  // The meter readings published after the block that ends after framesDone frames.
  void AddMeterReading(size_t framesDone, double dbLeft, double dbRight);
  // Closes the last, partial window; call once after the last audio and reading.
  void Finish();

  ETimelineLevel Level() const { return mLevel; }
  bool MeasuresTruePeak() const { return mLevel == ETimelineLevel::ShortTermLoudness; }
  int SampleRateHz() const { return mSampleRateHz; }
  double DurationSeconds() const;
  const std::vector<TimelineWindow>& Windows() const { return mWindows; }

private:
  class Meter;

  TimelineWindow& WindowAt(size_t index);
  void CloseAudioWindow();

  int mSampleRateHz;
  ETimelineLevel mLevel;
  size_t mWindowFrames;
  std::unique_ptr<Meter> mInput;
  std::unique_ptr<Meter> mOutput;
  std::vector<TimelineWindow> mWindows;
  std::vector<bool> mHasReading;  // per window: whether a block ended in it
  size_t mAudioFrames = 0;        // frames added so far
  size_t mAudioWindow = 0;        // the window the next frame falls in
  size_t mFramesInAudioWindow = 0;
};
