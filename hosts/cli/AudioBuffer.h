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

  std::vector<std::vector<double>> channels;
  size_t nFrames = 0;
};
