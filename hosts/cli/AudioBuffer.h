#pragma once
// A whole piece of audio in memory: one vector of samples per channel, full scale 1.0.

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
