// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestAudio.h"

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <stdexcept>

TestAudio MakeTestSignal(int nChannels, int sampleRateHz, double seconds)
{
  TestAudio audio;
  audio.sampleRateHz = sampleRateHz;
  // Truncated: 0.05 s at 48000 Hz gives 2400 frames.
  const auto nFrames = static_cast<size_t>(seconds * sampleRateHz);
  audio.channels.assign(static_cast<size_t>(nChannels), std::vector<double>(nFrames));
  for (int ch = 0; ch < nChannels; ++ch)
  {
    for (size_t i = 0; i < nFrames; ++i)
    {
      const double t = static_cast<double>(i) / sampleRateHz;
      // 220 Hz (330 Hz on the second channel), switching between loud and quiet every 50 ms.
      const double level = (static_cast<int>(t / 0.05) % 2 == 0) ? 0.8 : 0.1;
      // Channel ch sounds at 220 + 110 × ch Hz, so a third channel would be at 440 Hz.
      audio.channels[ch][i] = level * std::sin(2.0 * std::numbers::pi * (220.0 + 110.0 * ch) * t);
    }
  }
  return audio;
}

void WriteTestAudio(const std::string& path, const TestAudio& audio, int format)
{
  SF_INFO info{};
  info.samplerate = audio.sampleRateHz;
  info.channels = static_cast<int>(audio.channels.size());
  // A format of 0 selects 24-bit WAV.
  info.format = format != 0 ? format : (SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    throw std::runtime_error("cannot write test audio " + path);
  std::vector<double> interleaved;
  // Interleaved frame by frame, each frame holding every channel's sample in channel order, as
  // sf_writef_double expects.
  for (size_t i = 0; i < audio.NFrames(); ++i)
  {
    for (const auto& channel : audio.channels)
      interleaved.push_back(channel[i]);
  }
  sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(audio.NFrames()));
  sf_close(file);
}

TestAudio ReadTestAudio(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error("cannot read test audio " + path);
  std::vector<double> interleaved(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  TestAudio audio;
  audio.sampleRateHz = info.samplerate;
  audio.format = info.format;
  // Sized to the frames actually read, which may be fewer than the header's count.
  audio.channels.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(got)));
  for (sf_count_t i = 0; i < got; ++i)
  {
    for (int ch = 0; ch < info.channels; ++ch)
      audio.channels[ch][static_cast<size_t>(i)] = interleaved[static_cast<size_t>(i * info.channels + ch)];
  }
  return audio;
}
