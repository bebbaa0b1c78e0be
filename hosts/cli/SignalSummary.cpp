// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/SignalSummary.h"

#include <cmath>
#include <ebur128.h>
#include <limits>

namespace
{
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// Integrated loudness gates blocks of 400 ms, so a shorter signal has none. In libebur128 a block
// is four of its 100 ms steps, each a tenth of the rate rounded to the nearest frame.
size_t LoudnessBlockFrames(int sampleRateHz) { return 4 * ((static_cast<size_t>(sampleRateHz) + 5) / 10); }
} // namespace

// Integrated loudness and true peak through libebur128, fed interleaved frames. The true peak
// is the highest level of the signal between its samples as well as at them (libebur128
// oversamples it), which is what a digital-to-analogue converter reconstructs.
class SignalMeter::Loudness
{
public:
  Loudness(int nChannels, int sampleRateHz)
    : mState(ebur128_init(static_cast<unsigned>(nChannels), static_cast<unsigned long>(sampleRateHz),
                          EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)),
      mNChannels(static_cast<unsigned>(nChannels))
  {
  }
  ~Loudness()
  {
    if (mState)
      ebur128_destroy(&mState);
  }
  Loudness(const Loudness&) = delete;
  Loudness& operator=(const Loudness&) = delete;

  void Add(const AudioChunk& chunk)
  {
    if (!mState || mFailed)
      return;
    chunk.Interleave(mInterleaved);
    mFailed = ebur128_add_frames_double(mState, mInterleaved.data(), chunk.nFrames) != EBUR128_SUCCESS;
  }

  // LUFS, -inf when too short or too quiet; nothing when it could not be measured.
  std::optional<double> Lufs() const
  {
    double lufs = kMinusInfinity;
    if (!mState || mFailed || ebur128_loudness_global(mState, &lufs) != EBUR128_SUCCESS || std::isnan(lufs) ||
        lufs == -kMinusInfinity)
      return std::nullopt;
    return lufs;
  }

  // dBTP, the highest over the channels; -inf for silence; nothing when it could not be measured.
  std::optional<double> TruePeakDbtp() const
  {
    if (!mState || mFailed)
      return std::nullopt;
    double highest = 0.0;
    for (unsigned ch = 0; ch < mNChannels; ++ch)
    {
      double peak = 0.0;
      if (ebur128_true_peak(mState, ch, &peak) != EBUR128_SUCCESS)
        return std::nullopt;
      highest = std::fmax(highest, peak);
    }
    return highest > 0.0 ? 20.0 * std::log10(highest) : kMinusInfinity;
  }

private:
  ebur128_state* mState;
  unsigned mNChannels;
  bool mFailed = false;
  std::vector<double> mInterleaved;
};

SignalMeter::SignalMeter(int nChannels, int sampleRateHz)
  : mNChannels(nChannels), mSampleRateHz(sampleRateHz)
{
  if (nChannels > 0 && sampleRateHz >= kMinLoudnessRateHz && sampleRateHz <= kMaxLoudnessRateHz)
    mLoudness = std::make_unique<Loudness>(nChannels, sampleRateHz);
}

SignalMeter::~SignalMeter() = default;

void SignalMeter::Add(const AudioChunk& chunk)
{
  const size_t n = chunk.nFrames;
  const auto nChannels = static_cast<size_t>(mNChannels);
  mFrames += n;
  for (size_t ch = 0; ch < nChannels; ++ch)
    for (size_t i = 0; i < n; ++i)
      mPeak = std::fmax(mPeak, std::fabs(chunk.channels[ch][i]));
  if (mLoudness)
    mLoudness->Add(chunk);
}

SignalSummary SignalMeter::Summary() const
{
  SignalSummary summary;
  summary.durationSeconds = mSampleRateHz > 0 ? static_cast<double>(mFrames) / mSampleRateHz : 0.0;
  summary.peakDbfs = mPeak > 0.0 ? 20.0 * std::log10(mPeak) : kMinusInfinity;
  if (mLoudness)
  {
    if (mFrames >= LoudnessBlockFrames(mSampleRateHz))
      summary.loudnessLufs = mLoudness->Lufs();
    summary.truePeakDbtp = mLoudness->TruePeakDbtp();
  }
  return summary;
}
