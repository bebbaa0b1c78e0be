#include "hosts/cli/SignalSummary.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr size_t kChunkFrames = 8192;

double PeakDbfs(const AudioBuffer& audio)
{
  double peak = 0.0;
  for (const auto& channel : audio.channels)
  {
    for (const double sample : channel)
      peak = std::fmax(peak, std::fabs(sample));
  }
  return peak > 0.0 ? 20.0 * std::log10(peak) : kMinusInfinity;
}

double IntegratedLufs(const AudioBuffer& audio)
{
  const auto nChannels = static_cast<unsigned>(audio.NChannels());
  if (nChannels == 0 || audio.sampleRateHz <= 0)
    return kMinusInfinity;
  struct StateDeleter
  {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
  };
  std::unique_ptr<ebur128_state, StateDeleter> state(
    ebur128_init(nChannels, static_cast<unsigned long>(audio.sampleRateHz), EBUR128_MODE_I));
  if (!state)
    return kMinusInfinity;
  std::vector<double> interleaved(kChunkFrames * nChannels);
  const size_t nFrames = audio.NFrames();
  for (size_t start = 0; start < nFrames; start += kChunkFrames)
  {
    const size_t n = std::min(kChunkFrames, nFrames - start);
    for (size_t i = 0; i < n; ++i)
    {
      for (unsigned ch = 0; ch < nChannels; ++ch)
        interleaved[i * nChannels + ch] = audio.channels[ch][start + i];
    }
    if (ebur128_add_frames_double(state.get(), interleaved.data(), n) != EBUR128_SUCCESS)
      return kMinusInfinity;
  }
  double loudness = kMinusInfinity;
  if (ebur128_loudness_global(state.get(), &loudness) != EBUR128_SUCCESS || std::isnan(loudness))
    return kMinusInfinity;
  return loudness;
}
} // namespace

SignalSummary Summarise(const AudioBuffer& audio)
{
  return {audio.DurationSeconds(), PeakDbfs(audio), IntegratedLufs(audio)};
}
