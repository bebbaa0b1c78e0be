// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render streams: its peak memory does not grow with the length of the file.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "CliRunner.h"

namespace
{
// Writes minutes of a stereo 48 kHz 16-bit WAV of a sine a second at a time, so that making
// the file does not itself need the memory the tool must do without.
void WriteLongFile(const std::string& path, int minutes)
{
  constexpr int kRateHz = 48000;
  SF_INFO info{};
  info.samplerate = kRateHz;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<double> second(2 * kRateHz);
  for (int s = 0; s < minutes * 60; ++s)
  {
    for (int i = 0; i < kRateHz; ++i)
    {
      const double t = s + static_cast<double>(i) / kRateHz;
      second[2 * i] = second[2 * i + 1] = 0.5 * std::sin(2.0 * std::numbers::pi * 110.0 * t);
    }
    sf_writef_double(file, second.data(), kRateHz);
  }
  sf_close(file);
}

long PeakMemoryKbOfRender(int minutes)
{
  const CliRunner cli;
  WriteLongFile(cli.Path("in.wav"), minutes);
  const CliResult r = cli.Run({"render", "--meters", "m.csv", "--save-input", "copy.wav", "in.wav", "out.wav"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return r.peakMemoryKb;
}
} // namespace

TEST(RenderMemory, StaysTheSameForOneAndTenMinutes)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own bookkeeping grows with the work";
#endif
  const long oneMinuteKb = PeakMemoryKbOfRender(1);
  const long tenMinutesKb = PeakMemoryKbOfRender(10);
  RecordProperty("peak_kb_1_minute", std::to_string(oneMinuteKb));
  RecordProperty("peak_kb_10_minutes", std::to_string(tenMinutesKb));
  std::printf("peak memory: %ld kB for 1 minute, %ld kB for 10 minutes\n", oneMinuteKb, tenMinutesKb);
  EXPECT_LT(tenMinutesKb, oneMinuteKb + 2048);
  EXPECT_LT(tenMinutesKb, 64 * 1024);
}
