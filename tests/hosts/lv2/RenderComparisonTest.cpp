// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle run by a host against `tidelark render` with the same settings. The wrapper rounds
// its float input up to double exactly and rounds the double output to float once, so fed the
// float-rounded demo the tool's double output, rounded to float, must equal the bundle's output
// bit for bit: any other difference would be the wrapper's.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "hosts/cli/DemoSignal.h"
#include "tests/hosts/cli/CliRunner.h"
#include "tests/hosts/lv2/LilvHost.h"

namespace
{
constexpr int kPresetSlot = 15; // "LUFS: -18 In -14 Out"
constexpr int kClipPort = 11;
constexpr float kClip = 40.0f;
constexpr int kLAutoReleasePort = 37;
constexpr int kLSyncReleasePort = 39;
constexpr float kLSyncRelease = 3.0f; // 1/4 with the automatic release on: the host tempo matters
constexpr double kTempoBpm = 97.0;
constexpr size_t kToolBlockSize = 512; // the tool's default block

// The tool's meter rows (frames, dB left, dB right, ...), the dB values as the ports carry them.
std::vector<std::pair<float, float>> ReadMeterCsv(const std::string& path)
{
  std::vector<std::pair<float, float>> rows;
  std::ifstream csv(path);
  std::string line;
  while (std::getline(csv, line))
  {
    size_t frames = 0;
    double left = 0.0, right = 0.0;
    if (std::sscanf(line.c_str(), "%zu,%lf,%lf", &frames, &left, &right) == 3)
      rows.emplace_back(static_cast<float>(left), static_cast<float>(right));
  }
  return rows;
}

// The whole demo; its first bar in the unoptimised sanitizer build, where the whole one takes minutes.
#ifdef NDEBUG
constexpr size_t kDemoFrames = 8 * 48000;
#else
constexpr size_t kDemoFrames = 2 * 48000;
#endif

StereoFloat FloatDemo()
{
  const AudioBuffer demo = MakeDemoSignal();
  StereoFloat in;
  for (size_t i = 0; i < kDemoFrames; ++i)
  {
    in.l.push_back(static_cast<float>(demo.channels[0][i]));
    in.r.push_back(static_cast<float>(demo.channels[1][i]));
  }
  return in;
}

void WriteFloatWav(const std::string& path, const StereoFloat& in)
{
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<float> interleaved;
  for (size_t i = 0; i < in.l.size(); ++i)
  {
    interleaved.push_back(in.l[i]);
    interleaved.push_back(in.r[i]);
  }
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(in.l.size()));
  sf_close(file);
}

std::vector<double> ReadInterleavedDoubles(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    return {};
  std::vector<double> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  sf_readf_double(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}
} // namespace

TEST(LV2Render, TheDemoEqualsTheToolsRenderInBlocksOf1_37And512)
{
  const StereoFloat in = FloatDemo();
  CliRunner cli;
  WriteFloatWav(cli.Path("in.wav"), in);
  const CliResult rendered = cli.Run({"render", "in.wav", "out.wav", "--format", "f64", "--tempo", "97", "--preset",
                                      std::to_string(kPresetSlot), "--set", "Clip=40", "--set", "L Auto Release=1",
                                      "--set", "L Sync Release=3",
                                      "--meters", "meters.csv"});
  ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
  const std::vector<double> tool = ReadInterleavedDoubles(cli.Path("out.wav"));
  ASSERT_EQ(tool.size(), 2 * in.l.size());
  const std::vector<std::pair<float, float>> toolMeters = ReadMeterCsv(cli.Path("meters.csv"));

  const std::string preset = "urn:com.Quillmere:Tidelark:preset:" + std::to_string(kPresetSlot);
  for (const size_t blockSize : {size_t{1}, size_t{37}, size_t{512}})
  {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    LV2TestInstance host;
    host.LoadPreset(preset);
    host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); // the host's next cycle
    host.Control(kClipPort) = kClip;
    host.Control(kLAutoReleasePort) = 1.0f;
    host.Control(kLSyncReleasePort) = kLSyncRelease;
    host.QueueTempo(kTempoBpm, 0);
    std::vector<std::pair<float, float>> meters;
    const StereoFloat out = host.Process(in, blockSize, &meters);

    size_t mismatches = 0;
    size_t first = 0;
    for (size_t i = 0; i < in.l.size(); ++i)
    {
      const bool same = std::bit_cast<uint32_t>(out.l[i]) == std::bit_cast<uint32_t>(static_cast<float>(tool[2 * i])) &&
                        std::bit_cast<uint32_t>(out.r[i]) == std::bit_cast<uint32_t>(static_cast<float>(tool[2 * i + 1]));
      if (!same && mismatches++ == 0)
        first = i;
    }
    EXPECT_EQ(mismatches, 0u) << "first at frame " << first << ": " << out.l[first] << " vs " << tool[2 * first];
    if (blockSize == kToolBlockSize)
    {
      // The readouts after every block as the tool's meters show them, within the ports' range
      // of -37 to 0 dB (the rest value 0.001 shows as 0).
      std::vector<std::pair<float, float>> expected = toolMeters;
      for (auto& [l, r] : expected)
      {
        l = std::clamp(l, -37.0f, 0.0f);
        r = std::clamp(r, -37.0f, 0.0f);
      }
      EXPECT_EQ(meters, expected);
    }
    EXPECT_EQ(host.Control(LV2TestPorts::kLatency), 0.0f);
  }
}
