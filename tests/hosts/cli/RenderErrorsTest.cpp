// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render: every kind of bad input is refused with a one-line message naming the
// problem (the usage lines follow when the command line's form is wrong), exit status 2 for a
// usage error and 1 for a failure, and no output file (audio, state or meters) left behind.

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "StateBytes.h"
#include "TestAudio.h"

namespace
{
// How the tool answers: a failure (status 1), a usage error (status 2), or a usage error in the
// command line's form (status 2, the usage lines follow the message).
enum class EAnswer
{
  Failure,
  Usage,
  UsageLines
};

struct ErrorCase
{
  const char* what;
  std::vector<std::string> args;      // after "render" and the common output options
  std::vector<std::string> mentions;  // the message names these
  EAnswer answer;
};

// The files every case starts with.
void PrepareInputs(const CliRunner& cli)
{
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  WriteTestAudio(cli.Path("sc44.wav"), MakeTestSignal(2, 44100, 0.05));
  WriteTestAudio(cli.Path("three.wav"), MakeTestSignal(3, 48000, 0.05));
  WriteBytes(cli.Path("text.wav"), std::vector<uint8_t>(2000, 'x'));
  WriteBytes(cli.Path("short.state"), std::vector<uint8_t>(100, 0));
}
} // namespace

TEST(RenderErrors, AreReportedOnOneLineWithTheirStatusAndLeaveNoOutput)
{
  const ErrorCase cases[] = {
    {"missing input", {"missing.wav", "out.wav"}, {"missing.wav", "no such file"}, EAnswer::Failure},
    {"input folder", {".", "out.wav"}, {"'.'", "folder"}, EAnswer::Failure},
    {"not audio", {"text.wav", "out.wav"}, {"text.wav", "not an audio file"}, EAnswer::Failure},
    {"more than two channels", {"three.wav", "out.wav"}, {"three.wav", "3 channels"}, EAnswer::Failure},
    {"side-chain rate", {"--sidechain", "sc44.wav", "in.wav", "out.wav"}, {"sc44.wav", "44100", "48000"}, EAnswer::Failure},
    {"missing side-chain", {"--sidechain", "nokey.wav", "in.wav", "out.wav"}, {"nokey.wav"}, EAnswer::Failure},
    {"unknown parameter", {"--set", "Loudness=3", "in.wav", "out.wav"}, {"unknown parameter", "Loudness"}, EAnswer::Usage},
    {"index out of range", {"--set", "46=1", "in.wav", "out.wav"}, {"unknown parameter", "46"}, EAnswer::Usage},
    {"not a number", {"--set", "L Attack=fast", "in.wav", "out.wav"}, {"fast", "L Attack", "not a number"}, EAnswer::Usage},
    {"not a finite number", {"--set", "L Attack=nan", "in.wav", "out.wav"}, {"nan", "not a number"}, EAnswer::Usage},
    {"no value", {"--set", "L Attack", "in.wav", "out.wav"}, {"NAME=VALUE", "L Attack"}, EAnswer::Usage},
    {"state size", {"--state", "short.state", "in.wav", "out.wav"}, {"short.state", "100 bytes", "368", "--force"}, EAnswer::Failure},
    {"missing state", {"--state", "none.state", "in.wav", "out.wav"}, {"none.state"}, EAnswer::Failure},
    {"preset above range", {"--preset", "21", "in.wav", "out.wav"}, {"preset 21", "out of range", "0 to 20"}, EAnswer::Usage},
    {"preset below range", {"--preset", "-1", "in.wav", "out.wav"}, {"preset -1", "out of range"}, EAnswer::Usage},
    {"unknown preset", {"--preset", "Loudest", "in.wav", "out.wav"}, {"Loudest"}, EAnswer::Usage},
    {"slot out of range", {"--slot", "40", "in.wav", "out.wav"}, {"slot 40", "out of range", "0 to 39"}, EAnswer::Usage},
    {"slot not a number", {"--slot", "x", "in.wav", "out.wav"}, {"--slot", "'x'"}, EAnswer::UsageLines},
    {"bad format", {"--format", "mp3", "in.wav", "out.wav"}, {"--format", "mp3"}, EAnswer::UsageLines},
    {"format the type cannot hold", {"--format", "f32", "in.wav", "out.flac"}, {"out.flac", "FLAC", "f32"}, EAnswer::Usage},
    {"unknown output type", {"in.wav", "out.xyz"}, {"out.xyz", "file type"}, EAnswer::Usage},
    {"output folder missing", {"in.wav", "nodir/out.wav"}, {"nodir/out.wav"}, EAnswer::Failure},
    {"unknown option", {"--frobnicate", "in.wav", "out.wav"}, {"--frobnicate"}, EAnswer::UsageLines},
    {"missing option value", {"in.wav", "out.wav", "--block"}, {"--block", "needs a value"}, EAnswer::UsageLines},
    {"bad block size", {"--block", "0", "in.wav", "out.wav"}, {"--block", "'0'"}, EAnswer::UsageLines},
    {"bad tempo", {"--tempo", "fast", "in.wav", "out.wav"}, {"--tempo", "'fast'"}, EAnswer::UsageLines},
    {"flag with a value", {"--demo=yes", "out.wav"}, {"--demo", "no value"}, EAnswer::UsageLines},
    {"missing OUT", {"in.wav"}, {"missing OUT"}, EAnswer::UsageLines},
    {"demo with IN", {"--demo", "in.wav", "out.wav"}, {"--demo"}, EAnswer::UsageLines},
  };
  // Every case also asks for a saved state and meters, which must not appear either.
  const std::vector<std::string> common = {"render", "--save-state", "s.state", "--meters", "m.csv"};
  for (const ErrorCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    const CliRunner cli;
    PrepareInputs(cli);
    const std::vector<std::string> before = cli.Files();
    std::vector<std::string> args = common;
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.exitStatus, c.answer == EAnswer::Failure ? 1 : 2) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    // One line says what was wrong; after a mistake of form the usage lines follow.
    const std::string afterMessage = r.err.substr(r.err.find('\n') + 1);
    if (c.answer == EAnswer::UsageLines)
      EXPECT_EQ(afterMessage.rfind("usage: tidelark render", 0), 0u) << r.err;
    else
      EXPECT_EQ(afterMessage, "") << r.err;
    EXPECT_EQ(r.err.rfind("tidelark render: ", 0), 0u) << r.err;
    for (const std::string& mention : c.mentions)
      EXPECT_NE(r.err.find(mention), std::string::npos) << "'" << mention << "' in: " << r.err;
    EXPECT_EQ(cli.Files(), before);
  }
}

TEST(RenderErrors, AnUnwritableExtraOutputLeavesTheMainOutputUnwrittenToo)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> args;
    const char* mentions;
    int exitStatus;
  };
  const Case cases[] = {
    {"state", {"--save-state", "nodir/s.state"}, "nodir/s.state", 1},
    {"meters", {"--meters", "nodir/m.csv"}, "nodir/m.csv", 1},
    {"input copy", {"--save-input", "nodir/in.wav"}, "nodir/in.wav", 1},
    {"input copy type", {"--save-input", "in-copy.txt"}, "in-copy.txt", 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const CliRunner cli;
    PrepareInputs(cli);
    const std::vector<std::string> before = cli.Files();
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"in.wav", "out.wav"});
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.exitStatus, c.exitStatus);
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(cli.Files(), before);
  }
}

// preset save takes render's settings options: a bad --set, given as "--set A" or "--set=A",
// is refused with render's message and status, and no preset file is written.
TEST(RenderErrors, PresetSaveRefusesABadSetWithRendersMessage)
{
  for (const std::string assignment : {"Loudness=3", "L Attack=fast", "L Attack"})
  {
    for (const std::vector<std::string>& form : {std::vector<std::string>{"--set", assignment}, {"--set=" + assignment}})
    {
      SCOPED_TRACE(testing::PrintToString(form));
      const CliRunner cli;
      auto message = [&](const std::string& command, std::vector<std::string> args) {
        args.insert(args.end(), form.begin(), form.end());
        const CliResult r = cli.Run(args);
        EXPECT_EQ(r.exitStatus, 2) << r.err;
        const std::string prefix = "tidelark " + command + ": ";
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        return r.err.substr(std::min(prefix.size(), r.err.size()));
      };
      const std::string rendered = message("render", {"render", "--demo", "out.wav"});
      EXPECT_NE(rendered.find(assignment.substr(0, assignment.find('='))), std::string::npos) << rendered;
      EXPECT_EQ(message("preset save", {"preset", "save", "3", "x"}), rendered);
      EXPECT_TRUE(std::filesystem::is_empty(cli.Dir() / ".data"));
      EXPECT_EQ(cli.Files(), std::vector<std::string>{});
    }
  }
}
