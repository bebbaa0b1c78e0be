// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/RenderTimeline.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>
#include <limits>

#include "hosts/cli/SignalSummary.h"

namespace
{
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

double ToDb(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : kMinusInfinity; }
} // namespace

// The level of one signal window by window: short-term loudness and (where asked for) the true
// peak through libebur128, or only the sample peak where libebur128 is not used.
class RenderTimeline::Meter
{
public:
  Meter(int nChannels, int sampleRateHz, bool loudness, bool truePeak)
    : mNChannels(static_cast<size_t>(nChannels))
  {
    if (loudness)
      mState = ebur128_init(static_cast<unsigned>(nChannels), static_cast<unsigned long>(sampleRateHz),
                            truePeak ? EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_S);
    mTruePeak = truePeak && mState;
  }
  ~Meter()
  {
    if (mState)
      ebur128_destroy(&mState);
  }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;

  // Adds count frames of chunk from frame from on, all in the current window.
  void Add(const AudioChunk& chunk, size_t from, size_t count)
  {
    for (size_t ch = 0; ch < mNChannels; ++ch)
      for (size_t i = from; i < from + count; ++i)
        mWindowSamplePeak = std::fmax(mWindowSamplePeak, std::fabs(chunk.channels[ch][i]));
    if (!mState || mFailed)
      return;
    mInterleaved.resize(count * mNChannels);
    for (size_t i = 0; i < count; ++i)
      for (size_t ch = 0; ch < mNChannels; ++ch)
        mInterleaved[i * mNChannels + ch] = chunk.channels[ch][from + i];
    mFailed = ebur128_add_frames_double(mState, mInterleaved.data(), count) != EBUR128_SUCCESS;
    // libebur128 keeps the true peak of the last frames added only, so a window that is added in
    // parts (it spans two chunks) takes the highest of its parts.
    for (unsigned ch = 0; mTruePeak && !mFailed && ch < mNChannels; ++ch)
    {
      double peak = 0.0;
      if (ebur128_prev_true_peak(mState, ch, &peak) == EBUR128_SUCCESS)
        mWindowTruePeak = std::fmax(mWindowTruePeak, peak);
    }
  }

  // The level at the end of the window: short-term loudness (LUFS) where measured, else the
  // window's sample peak (dBFS).
  double LevelDb() const
  {
    if (!mState)
      return ToDb(mWindowSamplePeak);
    double lufs = kMinusInfinity;
    if (mFailed || ebur128_loudness_shortterm(mState, &lufs) != EBUR128_SUCCESS || std::isnan(lufs))
      return kMinusInfinity;
    return lufs;
  }
  // Whether the window's true peak went above full scale (0 dBTP).
  bool OverZeroDbtp() const { return mWindowTruePeak > 1.0; }

  void StartWindow()
  {
    mWindowSamplePeak = 0.0;
    mWindowTruePeak = 0.0;
  }

private:
  size_t mNChannels;
  ebur128_state* mState = nullptr;
  bool mTruePeak = false;
  bool mFailed = false;
  double mWindowSamplePeak = 0.0;
  double mWindowTruePeak = 0.0;
  std::vector<double> mInterleaved;
};

RenderTimeline::RenderTimeline(int nChannels, int sampleRateHz)
  : mSampleRateHz(sampleRateHz),
    mLevel(sampleRateHz >= kMinLoudnessRateHz && sampleRateHz <= kMaxLoudnessRateHz
             ? ETimelineLevel::ShortTermLoudness
             : ETimelineLevel::SamplePeak),
    mWindowFrames(std::max<size_t>(1, static_cast<size_t>(std::lround(sampleRateHz * kWindowSeconds))))
{
  const bool loudness = mLevel == ETimelineLevel::ShortTermLoudness;
  mInput = std::make_unique<Meter>(nChannels, sampleRateHz, loudness, false);
  mOutput = std::make_unique<Meter>(nChannels, sampleRateHz, loudness, true);
}

RenderTimeline::~RenderTimeline() = default;

double RenderTimeline::DurationSeconds() const
{
  return mSampleRateHz > 0 ? static_cast<double>(mAudioFrames) / mSampleRateHz : 0.0;
}

TimelineWindow& RenderTimeline::WindowAt(size_t index)
{
  if (index >= mWindows.size())
  {
    mWindows.resize(index + 1);
    mHasReading.resize(index + 1, false);
  }
  return mWindows[index];
}

void RenderTimeline::AddAudio(const AudioChunk& input, const AudioChunk& output)
{
  for (size_t done = 0; done < input.nFrames;)
  {
    const size_t count = std::min(input.nFrames - done, mWindowFrames - mFramesInAudioWindow);
    mInput->Add(input, done, count);
    mOutput->Add(output, done, count);
    done += count;
    mAudioFrames += count;
    mFramesInAudioWindow += count;
    if (mFramesInAudioWindow == mWindowFrames)
      CloseAudioWindow();
  }
}

void RenderTimeline::CloseAudioWindow()
{
  TimelineWindow& window = WindowAt(mAudioWindow);
  window.endSeconds = DurationSeconds();
  window.inputDb = mInput->LevelDb();
  window.outputDb = mOutput->LevelDb();
  window.outputOverZeroDbtp = mOutput->OverZeroDbtp();
  mInput->StartWindow();
  mOutput->StartWindow();
  ++mAudioWindow;
  mFramesInAudioWindow = 0;
}

void RenderTimeline::AddMeterReading(size_t framesDone, double dbLeft, double dbRight)
{
  if (framesDone == 0)
    return;
  const size_t index = (framesDone - 1) / mWindowFrames;
  TimelineWindow& window = WindowAt(index);
  if (!mHasReading[index])
  {
    window.reductionLeftDb = dbLeft;
    window.reductionRightDb = dbRight;
    mHasReading[index] = true;
    return;
  }
  window.reductionLeftDb = std::min(window.reductionLeftDb, dbLeft);
  window.reductionRightDb = std::min(window.reductionRightDb, dbRight);
}

void RenderTimeline::Finish()
{
  if (mFramesInAudioWindow > 0)
    CloseAudioWindow();
  // A block longer than a window leaves windows in which no block ended: the meters kept
  // showing the reading before.
  for (size_t i = 0; i < mWindows.size(); ++i)
    if (!mHasReading[i])
    {
      mWindows[i].reductionLeftDb = i > 0 ? mWindows[i - 1].reductionLeftDb : 0.0;
      mWindows[i].reductionRightDb = i > 0 ? mWindows[i - 1].reductionRightDb : 0.0;
    }
}
