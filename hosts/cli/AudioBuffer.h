// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Audio in memory: one vector of samples per channel, full scale 1.0. Holds a whole piece
// (the built-in demo) or one chunk of a stream.

#include <cstddef>
#include <vector>

struct AudioBuffer
{
  int sampleRateHz = 0;
  // The libsndfile format it was read in (container and sample format); 0 when synthesised.
  int fileFormat = 0;
  std::vector<std::vector<double>> channels;

  int NChannels() const { return static_cast<int>(channels.size()); }
  size_t NFrames() const { return channels.empty() ? 0 : channels.front().size(); }
  double DurationSeconds() const { return sampleRateHz > 0 ? static_cast<double>(NFrames()) / sampleRateHz : 0.0; }
};

// A chunk of a stream: nChannels channels of capacity frames, of which the first nFrames are valid.
struct AudioChunk
{
  AudioChunk(int nChannels, size_t capacity)
    : channels(static_cast<size_t>(nChannels), std::vector<double>(capacity, 0.0))
  {
  }
  int NChannels() const { return static_cast<int>(channels.size()); }
  size_t Capacity() const { return channels.empty() ? 0 : channels.front().size(); }

  // The valid frames interleaved (the channels of frame 0, then of frame 1, ...), as libsndfile
  // and libebur128 take them.
  void Interleave(std::vector<double>& interleaved) const
  {
    const size_t n = static_cast<size_t>(NChannels());
    interleaved.resize(nFrames * n);
    for (size_t i = 0; i < nFrames; ++i)
      for (size_t ch = 0; ch < n; ++ch)
        interleaved[i * n + ch] = channels[ch][i];
  }
  // Takes count interleaved frames as the valid frames.
  void Deinterleave(const double* interleaved, size_t count)
  {
    const size_t n = static_cast<size_t>(NChannels());
    for (size_t i = 0; i < count; ++i)
      for (size_t ch = 0; ch < n; ++ch)
        channels[ch][i] = interleaved[i * n + ch];
    nFrames = count;
  }

  std::vector<std::vector<double>> channels;
  size_t nFrames = 0;
};
