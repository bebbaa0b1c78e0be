#include "hosts/cli/SignalSummary.h"

#include <cmath>
#include <ebur128.h>
#include <limits>

namespace
{
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
}

// Integrated loudness through libebur128, fed interleaved frames.
class SignalMeter::Loudness
{
public:
  Loudness(int nChannels, int sampleRateHz)
    : mState(ebur128_init(static_cast<unsigned>(nChannels), static_cast<unsigned long>(sampleRateHz), EBUR128_MODE_I))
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

private:
  ebur128_state* mState;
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
    summary.loudnessLufs = mLoudness->Lufs();
  return summary;
}
