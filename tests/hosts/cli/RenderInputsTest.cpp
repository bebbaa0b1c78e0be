// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render: inputs at the edges. Sample rates from 1 Hz up, figures that do not
// exist, control characters in refused input, and numbers beyond the range of a double.

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "StateBytes.h"
#include "TestAudio.h"

namespace
{
constexpr int kClip = 11;
constexpr int kLAttack = 5;

// The summary line that starts with label, or "".
std::string SummaryLine(const std::string& out, const std::string& label)
{
  // Summary lines are indented by two spaces, so the label is searched with that prefix. On the
  // last line, find('\n') returns npos; npos minus at still exceeds the remaining length, so
  // substr simply takes the rest of out.
  const size_t at = out.find("  " + label);
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}
} // namespace

// Rates below 2500 Hz are refused with status 1. From 2500 Hz the file renders, but loudness and
// true peak read n/a until 3364 Hz, so the cases sit on both sides of each boundary (2499/2500 and
// 3363/3364).
TEST(RenderInputs, EverySampleRateIsRenderedOrRefusedAndTheSummaryNamesNoFigureThatDoesNotExist)
{
  struct Case
  {
    int rateHz;
    bool rendered;
    bool loudnessMeasured;
  };
  const Case cases[] = {
    {1, false, false},     {2, false, false},     {16, false, false},    {17, false, false},
    {100, false, false},   {2499, false, false},  {2500, true, false},   {3363, true, false},
    {3364, true, true},    {8000, true, true},    {44100, true, true},   {192000, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.rateHz);
    const CliRunner cli;
    // At least 8 frames, and 3 s where that stays small, so that loudness has its gating blocks.
    const double seconds = c.rateHz < 100 ? 20.0 / c.rateHz : 3.0;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, c.rateHz, seconds));
    const CliResult r = cli.Run({"render", "--meters", "m.csv", "in.wav", "out.wav"});
    // A refused rate ends its case here, once the message has named the file's rate and the 2500
    // Hz lower bound.
    if (!c.rendered)
    {
      EXPECT_EQ(r.exitStatus, 1) << r.err;
      EXPECT_NE(r.err.find("is at " + std::to_string(c.rateHz) + " Hz"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("from 2500 Hz"), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string loudness = SummaryLine(r.out, "loudness");
    // Searching for the label "loudness" alone also matches the "loudness (LUFS)" line. That line
    // must show n/a exactly when the rate is too low to measure.
    EXPECT_EQ(loudness.find("n/a") != std::string::npos, !c.loudnessMeasured) << loudness;
    const std::string truePeak = SummaryLine(r.out, "true peak (dBTP)");
    ASSERT_FALSE(truePeak.empty()) << r.out;
    EXPECT_EQ(truePeak.find("n/a") != std::string::npos, !c.loudnessMeasured) << truePeak;
    // These are substring checks over the whole summary text. The loop after them also requires
    // every output sample to be finite.
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    const TestAudio out = ReadTestAudio(cli.Path("out.wav"));
    for (const auto& channel : out.channels)
      for (const double s : channel)
        ASSERT_TRUE(std::isfinite(s));
  }
}

// At 48000 Hz, 0.39 s is 18720 frames, short of the 19200 that a 400 ms block needs. 0.41 s gives
// 19680 frames, which holds one full block.
TEST(RenderInputs, LoudnessOfAFileShorterThanItsGatingBlockIsNotAvailable)
{
  // Integrated loudness gates 400 ms blocks; the signal is loud throughout, so any block passes.
  const struct
  {
    double seconds;
    bool measured;
  } cases[] = {{0.1, false}, {0.39, false}, {0.41, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.seconds);
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, c.seconds));
    const CliResult r = cli.Run({"render", "in.wav", "out.wav"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string loudness = SummaryLine(r.out, "loudness (LUFS)");
    ASSERT_FALSE(loudness.empty()) << r.out;
    double input = 0.0, output = 0.0;
    // sscanf returns how many doubles it converted, so both figures must convert when measured.
    // The unmeasured branch compares the whole line instead, so its column spacing is fixed too.
    const int figures = std::sscanf(loudness.c_str(), "  loudness (LUFS) %lf %lf", &input, &output);
    if (c.measured)
    {
      ASSERT_EQ(figures, 2) << loudness;
      EXPECT_TRUE(std::isfinite(input) && std::isfinite(output)) << loudness;
    }
    else
      EXPECT_EQ(loudness, "  loudness (LUFS)              n/a      n/a");
  }
}

// Each shown string is the refused text as the message quotes it. Newline, tab and carriage return
// appear as \n, \t and \r, and other bytes below 0x20, 0x7f and each byte of the \xc2\x9b pair
// appear as \xNN.
TEST(RenderInputs, RefusedInputIsQuotedWithControlCharactersEscaped)
{
  struct Case
  {
    std::vector<std::string> args;
    const char* shown;
    // Cases that leave out the third field get status 2. Only the unreadable file name sets 1.
    int exitStatus = 2; // a usage error; 1 for a file that cannot be read
  };
  const Case cases[] = {
    {{"render", "--set", "Clip=\x1b[2J", "in.wav", "out.wav"}, "'\\x1b[2J'"},
    {{"render", "--set", "Cl\nip=1", "in.wav", "out.wav"}, "'Cl\\nip'"},
    {{"render", "--set", "Clip\t1", "in.wav", "out.wav"}, "'Clip\\t1'"},
    {{"render", "--preset", "\x07\x7f", "in.wav", "out.wav"}, "'\\x07\\x7f'"},
    {{"render", "--\x1b]0;x\x07", "in.wav", "out.wav"}, "'--\\x1b]0;x\\x07'"},
    {{"render", "in\r.wav", "out.wav"}, "'in\\r.wav'", 1},
    {{"render", "--tempo", "\xc2\x9b" "1", "in.wav", "out.wav"}, "'\\xc2\\x9b1'"},
    {{"preset", "save", "4\n", "name"}, "'4\\n'"},
    {{"nonsense\x1b"}, "'nonsense\\x1b'"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.shown);
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
    const CliResult r = cli.Run(c.args);
    EXPECT_EQ(r.exitStatus, c.exitStatus);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    // The first line is the message; nothing in it acts on a terminal.
    const std::string message = r.err.substr(0, r.err.find('\n'));
    // Only the first line of stderr is checked byte by byte. The usage lines that may follow it
    // are not.
    for (const char ch : message)
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << message;
  }
}

// Numbers that overflow a double or underflow toward zero still parse and are accepted with status
// 0. They are stored clamped and reported on stderr: 1e308 and 1e309 both become 100, -1e999
// becomes 0, and 1e-400 becomes 0.2 for L Attack.
TEST(RenderInputs, NumbersBeyondADoubleAreOutOfRangeLikeAnyOther)
{
  struct Case
  {
    std::string set;
    int paramIdx;
    double stored;
  };
  const Case cases[] = {
    {"Clip=1e308", kClip, 100.0},
    {"Clip=1e309", kClip, 100.0},
    {"Clip=-1e999", kClip, 0.0},
    {"L Attack=1e-400", kLAttack, 0.2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.set);
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
    const CliResult r =
      cli.Run({"render", "--set", c.set, "--save-state", "s.state", "in.wav", "out.wav"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("is out of range for"), std::string::npos) << r.err;
    // The stored value is read back from the saved state, not taken from the warning text.
    EXPECT_EQ(DoubleAt(ReadBytes(cli.Path("s.state")), c.paramIdx), c.stored);
  }
}
