// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render: what it writes when it succeeds.

#include <cmath>
#include <fstream>
#include <regex>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sstream>

#include "CliRunner.h"
#include "StateBytes.h"
#include "TestAudio.h"
#include "hosts/cli/DemoSignal.h"

namespace
{
constexpr size_t kStateBytes = 368;

// Indices of the parameters the tests look at.
constexpr int kPower = 0;
constexpr int kLWetGain = 1;
constexpr int kLDryGain = 2;
constexpr int kLAttack = 5;
constexpr int kLRelease = 6;
constexpr int kLWetSat = 9;
constexpr int kClip = 11;
constexpr int kRAttack = 16;
constexpr int kOverSampling = 25;
constexpr int kLSyncRelease = 39;

std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line))
  {
    std::vector<std::string> fields;
    std::stringstream fieldStream(line);
    std::string field;
    while (std::getline(fieldStream, field, ','))
      fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// Renders a short test file with extra arguments and returns the saved state.
std::vector<uint8_t> StateAfter(const CliRunner& cli, std::vector<std::string> args)
{
  if (!std::filesystem::exists(cli.Path("in.wav")))
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  args.insert(args.end(), {"--save-state", "s.state", "in.wav", "out.wav"});
  const CliResult r = cli.Run(args);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return ReadBytes(cli.Path("s.state"));
}
} // namespace

TEST(RenderCommand, DemoEndToEndWritesInputOutputMetersAndSummary)
{
  const CliRunner cli;
  const CliResult r = cli.Run({"render", "--demo", "--preset", "LUFS: -18 In -14 Out", "--save-input", "demo-in.wav",
                               "--meters", "meters.csv", "demo-out.wav"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  for (const char* expected : {"duration", "8.000 s", "peak (dBFS)", "loudness (LUFS)", "deepest gain reduction",
                               "real time"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  EXPECT_EQ(cli.Files(), (std::vector<std::string>{"demo-in.wav", "demo-out.wav", "meters.csv"}));

  const TestAudio in = ReadTestAudio(cli.Path("demo-in.wav"));
  const TestAudio out = ReadTestAudio(cli.Path("demo-out.wav"));
  const AudioBuffer demo = MakeDemoSignal();
  ASSERT_EQ(in.channels.size(), 2u);
  ASSERT_EQ(out.channels.size(), 2u);
  EXPECT_EQ(in.sampleRateHz, 48000);
  EXPECT_EQ(out.sampleRateHz, 48000);
  EXPECT_EQ(in.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  ASSERT_EQ(in.NFrames(), demo.NFrames());
  ASSERT_EQ(out.NFrames(), demo.NFrames());
  // The written input is the demo, rounded to the file's 32-bit floats.
  for (size_t ch = 0; ch < 2; ++ch)
  {
    for (size_t i = 0; i < demo.NFrames(); i += 997)
      ASSERT_EQ(in.channels[ch][i], static_cast<double>(static_cast<float>(demo.channels[ch][i]))) << ch << " " << i;
  }
  EXPECT_NE(out.channels, in.channels);

  // One row per 512-frame block after the header, the frame count rising to the end.
  const auto rows = ReadCsv(cli.Path("meters.csv"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frames", "db_left", "db_right", "norm_left", "norm_right"}));
  const size_t nBlocks = (demo.NFrames() + 511) / 512;
  ASSERT_EQ(rows.size(), nBlocks + 1);
  double deepestDb = 0.0;
  for (size_t b = 0; b < nBlocks; ++b)
  {
    const auto& row = rows[b + 1];
    ASSERT_EQ(row.size(), 5u) << "row " << b + 1;
    EXPECT_EQ(std::stoull(row[0]), std::min((b + 1) * 512, demo.NFrames()));
    for (int f = 1; f <= 4; ++f)
    {
      const double v = std::stod(row[static_cast<size_t>(f)]);
      ASSERT_TRUE(std::isfinite(v)) << "row " << b + 1;
      if (f >= 3)
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << "needle position " << v << " in row " << b + 1;
      else
        deepestDb = std::min(deepestDb, v);
    }
  }
  // The preset compresses the demo, and the summary reports the deepest reading.
  EXPECT_LT(deepestDb, 0.0);
  char deepestText[64];
  std::snprintf(deepestText, sizeof(deepestText), "deepest gain reduction  %.2f dB", deepestDb);
  EXPECT_NE(r.out.find(deepestText), std::string::npos) << deepestText << "\n" << r.out;
}

TEST(RenderCommand, AReductionThatRoundsToZeroIsNotPrintedNegative)
{
  // "Loud Stereo Driver" reduces the demo by less than 0.005 dB at its deepest.
  const CliRunner cli;
  const CliResult r = cli.Run({"render", "--demo", "--preset", "Loud Stereo Driver", "out.wav"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("deepest gain reduction  0.00 dB"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("-0.00"), std::string::npos) << r.out;
}

TEST(RenderCommand, OutputKeepsChannelsAndRateAndChoosesTheSampleFormat)
{
  struct Case
  {
    int nChannels;
    int sampleRateHz;
    int inFormat;
    std::vector<std::string> formatArgs;
    std::string outName;
    int expectedFormat;
  };
  const Case cases[] = {
    // The input's sample format where the output can hold it.
    {1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24, {}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    {2, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {2, 96000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, {}, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_DOUBLE},
    // FLAC holds no floats: 24-bit.
    {1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    // Asked for.
    {1, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_24, {"--format", "pcm16"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {"--format=f64"}, "out.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
    {1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {"--format", "f32"}, "out.aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.outName + " from " + std::to_string(c.nChannels) + " channels at " + std::to_string(c.sampleRateHz));
    const CliRunner cli;
    const TestAudio input = MakeTestSignal(c.nChannels, c.sampleRateHz, 0.1);
    const std::string inName = (c.inFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? "in.flac" : "in.wav";
    WriteTestAudio(cli.Path(inName), input, c.inFormat);
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.formatArgs.begin(), c.formatArgs.end());
    args.insert(args.end(), {inName, c.outName});
    const CliResult r = cli.Run(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const TestAudio out = ReadTestAudio(cli.Path(c.outName));
    EXPECT_EQ(static_cast<int>(out.channels.size()), c.nChannels);
    EXPECT_EQ(out.sampleRateHz, c.sampleRateHz);
    EXPECT_EQ(out.NFrames(), input.NFrames());
    EXPECT_EQ(out.format, c.expectedFormat);
    EXPECT_NE(r.out.find(c.nChannels == 1 ? "mono" : "stereo"), std::string::npos) << r.out;
  }
}

TEST(RenderCommand, SetAppliesHostChangesInOrderWithCoupling)
{
  struct Expected
  {
    int paramIdx;
    double value;
  };
  struct Case
  {
    std::vector<std::string> sets;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
    // "Link Channel Controls" mirrors the left control into the right one.
    {{"Link Channel Controls=1", "L Attack=5"}, {{kLAttack, 5.0}, {kRAttack, 5.0}}},
    {{"Link Channel Controls=0", "L Attack=5"}, {{kLAttack, 5.0}, {kRAttack, 20.0}}},
    // Later changes win; an index names a parameter; the value is kept exactly, also where
    // the host's normalized position would not give it back.
    {{"Clip=10", "11=37", "6=1234", "L Wet Gain=-7.7"}, {{kClip, 37.0}, {kLRelease, 1234.0}, {kLWetGain, -7.7}}},
    // An enumeration by its text.
    {{"L Sync Release=1/8"}, {{kLSyncRelease, 4.0}}},
    // Out of range and between steps: stored as the parameter stores it.
    {{"L Wet Sat=110", "OverSampling=2.6"}, {{kLWetSat, 100.0}, {kOverSampling, 3.0}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.sets));
    const CliRunner cli;
    std::vector<std::string> args = {"render"};
    for (const std::string& set : c.sets)
      args.insert(args.end(), {"--set", set});
    const auto state = StateAfter(cli, args);
    ASSERT_EQ(state.size(), kStateBytes);
    for (const Expected& e : c.expected)
      EXPECT_EQ(DoubleAt(state, e.paramIdx), e.value) << "parameter " << e.paramIdx;
  }
}

TEST(RenderCommand, SetOutsideTheRangeSaysWhatIsStored)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(1, 48000, 0.05));
  const CliResult r = cli.Run({"render", "--set", "L Wet Sat=110", "in.wav", "out.wav"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.err.find("'L Wet Sat'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("100"), std::string::npos) << r.err;
}

TEST(RenderCommand, SavedStateRestoresBitForBitAndPresetsRecallByIndexOrName)
{
  const CliRunner cli;
  const auto defaults = StateAfter(cli, {"render"});
  ASSERT_EQ(defaults.size(), kStateBytes);
  EXPECT_EQ(DoubleAt(defaults, kPower), 1.0);

  const auto saved = StateAfter(cli, {"render", "--preset", "7", "--set", "Clip=37"});
  WriteBytes(cli.Path("saved.state"), saved);
  EXPECT_EQ(StateAfter(cli, {"render", "--state", "saved.state"}), saved);

  const auto byIndex = StateAfter(cli, {"render", "--preset", "15"});
  const auto byName = StateAfter(cli, {"render", "--preset", "LUFS: -18 In -14 Out"});
  EXPECT_EQ(byIndex, byName);
  EXPECT_NE(byIndex, defaults);
}

TEST(RenderCommand, ForceRestoresAStateOfTheWrongSizeAsTheHostWould)
{
  const CliRunner cli;
  const auto defaults = StateAfter(cli, {"render"});

  // 16 bytes: "Power" and "L Wet Gain" from the data, "L Dry Gain" becomes its value for 0,
  // everything after keeps its value.
  std::vector<uint8_t> shortState;
  AppendDouble(shortState, 1.0);
  AppendDouble(shortState, -3.5);
  WriteBytes(cli.Path("short.state"), shortState);
  const auto restored = StateAfter(cli, {"render", "--force", "--state", "short.state"});
  ASSERT_EQ(restored.size(), kStateBytes);
  EXPECT_EQ(DoubleAt(restored, kPower), 1.0);
  EXPECT_EQ(DoubleAt(restored, kLWetGain), -3.5);
  EXPECT_EQ(DoubleAt(restored, kLDryGain), 0.0);
  EXPECT_TRUE(std::equal(restored.begin() + 24, restored.end(), defaults.begin() + 24));

  // An empty file: "Power" becomes its value for 0 (off), everything after keeps its value.
  WriteBytes(cli.Path("empty.state"), {});
  const auto fromEmpty = StateAfter(cli, {"render", "--force", "--state", "empty.state"});
  ASSERT_EQ(fromEmpty.size(), kStateBytes);
  EXPECT_EQ(DoubleAt(fromEmpty, kPower), 0.0);
  EXPECT_TRUE(std::equal(fromEmpty.begin() + 8, fromEmpty.end(), defaults.begin() + 8));

  // Extra bytes after the 46 values are ignored.
  std::vector<uint8_t> longState = StateAfter(cli, {"render", "--set", "Clip=12"});
  longState.resize(kStateBytes + 40, 0xFF);
  WriteBytes(cli.Path("long.state"), longState);
  const auto fromLong = StateAfter(cli, {"render", "--force", "--state", "long.state"});
  EXPECT_TRUE(std::equal(fromLong.begin(), fromLong.end(), longState.begin()));
}

TEST(RenderCommand, UserPresetFilesSetTheStartAndLoadWithSlot)
{
  const CliRunner cli;
  const std::filesystem::path folder = cli.Dir() / ".data" / "Quillmere" / "Tidelark Presets";
  std::filesystem::create_directories(folder);
  const auto factory5 = StateAfter(cli, {"render", "--preset", "5"});

  // Slot 5's file goes over factory preset 5.
  std::ofstream(folder / "5 User Preset.json") << R"({"Params":{"11":17.0},"PresetName":"Mine"})";
  const auto slot5 = StateAfter(cli, {"render", "--slot", "5"});
  EXPECT_EQ(DoubleAt(slot5, kClip), 17.0);
  for (int i = 0; i < 46; ++i)
  {
    if (i != kClip)
    {
      EXPECT_EQ(DoubleAt(slot5, i), DoubleAt(factory5, i)) << "parameter " << i;
    }
  }

  // Slot 0's file is where every new instance starts.
  std::ofstream(folder / "0 User Preset.json") << R"({"Params":{"11":42.0},"PresetName":"Start"})";
  EXPECT_EQ(DoubleAt(StateAfter(cli, {"render"}), kClip), 42.0);
}

TEST(RenderCommand, MonoSideChainFeedsExt1AndLeavesExt2SilentAndMayBeShorter)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.3));
  WriteTestAudio(cli.Path("key.wav"), MakeTestSignal(1, 48000, 0.2));
  // Independent strips whose detectors hear only the key ("ext 1" left, "ext 2" right).
  const std::vector<std::string> settings = {"render", "--set", "Channel Link=1", "--set", "L Threshold=30",
                                             "--set", "L Sidechain blend=100"};
  auto render = [&](std::vector<std::string> extra, const std::string& out) {
    std::vector<std::string> args = settings;
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"in.wav", out});
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return ReadTestAudio(cli.Path(out));
  };
  const TestAudio withoutKey = render({}, "plain.wav");
  const TestAudio withKey = render({"--sidechain", "key.wav"}, "keyed.wav");
  ASSERT_EQ(withKey.channels.size(), 2u);
  ASSERT_EQ(withKey.NFrames(), withoutKey.NFrames());
  EXPECT_NE(withKey.channels[0], withoutKey.channels[0]);
  EXPECT_EQ(withKey.channels[1], withoutKey.channels[1]);
}

// A side-chain shorter than the input is padded with silence and a longer one is cut: the render
// equals one keyed by a file of exactly the input's length, wherever the side-chain's end falls
// among the chunks the input is read in (8192 frames, or whole blocks near that).
TEST(RenderCommand, SideChainIsPaddedWithSilenceOrCutToTheInputsLength)
{
  const CliRunner cli;
  const TestAudio input = MakeTestSignal(2, 48000, 0.5); // three chunks
  WriteTestAudio(cli.Path("in.wav"), input);
  const TestAudio key = MakeTestSignal(2, 48000, 0.7);
  auto render = [&](const std::string& block, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"render", "--block", block, "--format", "f64", "--set", "Channel Link=1",
                                     "--set", "L Threshold=30", "--set", "L Sidechain blend=100"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"in.wav", "out.wav"});
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return ReadTestAudio(cli.Path("out.wav")).channels;
  };
  struct Case
  {
    size_t keyFrames;
    const char* block;
  };
  const Case cases[] = {
    {1000, "512"},   // ends in the first chunk
    {1000, "1000"},  // chunks of 8000 frames
    {8192, "512"},   // ends with the first chunk
    {10000, "1000"}, // ends in the second chunk
    {30000, "512"},  // longer than the input
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.keyFrames) + " frames, block " + c.block);
    TestAudio cut = key;
    TestAudio fitted = key;
    for (size_t ch = 0; ch < key.channels.size(); ++ch)
    {
      cut.channels[ch].resize(c.keyFrames);
      fitted.channels[ch] = cut.channels[ch];
      fitted.channels[ch].resize(input.NFrames(), 0.0);
    }
    WriteTestAudio(cli.Path("key.wav"), cut);
    WriteTestAudio(cli.Path("fitted.wav"), fitted);
    const auto keyed = render(c.block, {"--sidechain", "key.wav"});
    EXPECT_EQ(keyed, render(c.block, {"--sidechain", "fitted.wav"}));
    EXPECT_NE(keyed, render(c.block, {})) << "the key must change the render";
  }
}

// The help is whole, with its figures and the settings options filled in where they belong.
TEST(RenderCommand, HelpIsWholeWithItsFiguresFilledIn)
{
  const CliResult r = CliRunner().Run({"render", "--help"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::regex whole("^usage: tidelark render \\[OPTIONS\\] IN OUT\n[^]*"
                         "IN's rate must be at least [1-9][0-9]* Hz\\. OUT keeps[^]*"
                         "applied in this order:\n  --state FILE[^]*  --set NAME=VALUE[^]*\n\nProcessing:\n[^]*"
                         "at rates from [1-9][0-9]* to [1-9][0-9]* Hz;\n[^]*"
                         "mix\\.wav mix-out\\.wav\n$");
  EXPECT_TRUE(std::regex_search(r.out, whole)) << r.out;
}

TEST(RenderCommand, OutputReplacesAnOldFileWholeWithTheUsualPermissions)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  WriteBytes(cli.Path("out.wav"), std::vector<uint8_t>(100000, 0x55));
  WriteBytes(cli.Path("probe"), {});
  const CliResult r = cli.Run({"render", "in.wav", "out.wav"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadTestAudio(cli.Path("out.wav")).NFrames(), MakeTestSignal(2, 48000, 0.05).NFrames());
  EXPECT_EQ(cli.Files(), (std::vector<std::string>{"in.wav", "out.wav", "probe"}));
  // Permissions as any new file gets them, not those of a private temporary file.
  EXPECT_EQ(std::filesystem::status(cli.Path("out.wav")).permissions(),
            std::filesystem::status(cli.Path("probe")).permissions());
}
