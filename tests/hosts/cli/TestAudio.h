// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small audio files for the tool's tests, written and read with libsndfile.

#include <string>
#include <vector>

struct TestAudio
{
  int sampleRateHz = 48000;
  int format = 0; // libsndfile format
  std::vector<std::vector<double>> channels;
  size_t NFrames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// A sine burst pattern loud enough to be compressed: nChannels channels, seconds long.
TestAudio MakeTestSignal(int nChannels, int sampleRateHz, double seconds);

// Writes audio (default format: 24-bit WAV); throws on failure.
void WriteTestAudio(const std::string& path, const TestAudio& audio, int format = 0);

// Reads a whole file; throws on failure.
TestAudio ReadTestAudio(const std::string& path);
