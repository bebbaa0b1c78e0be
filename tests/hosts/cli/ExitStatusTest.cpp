// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's exit statuses: 2 when it is called wrongly, 1 when it cannot do the work, and every
// help text says so.

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestAudio.h"

TEST(ExitStatus, EveryHelpStatesTheStatuses)
{
  const CliRunner cli;
  const std::vector<std::string> helps[] = {
    {"--help"},           {"info", "--help"},   {"render", "--help"},   {"presets", "--help"}, {"preset", "--help"},
    {"preset", "save", "--help"}, {"editor", "--help"}, {"snapshot", "--help"}, {"live", "--help"},
  };
  for (const std::vector<std::string>& args : helps)
  {
    SCOPED_TRACE(testing::PrintToString(args));
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    for (const char* statement : {"Exit status: 0 when done; 1 when the work fails", "2 for a usage error"})
      EXPECT_NE(r.out.find(statement), std::string::npos) << r.out;
  }
}

// Every command tells misuse (status 2: an unknown command or option, a value out of range or
// malformed, a clash) from failure (status 1: a file that cannot be read or written); none of
// these cases reaches a window or a sound card.
TEST(ExitStatus, TellsMisuseFromFailure)
{
  struct Case
  {
    std::vector<std::string> args;
    int exitStatus;
  };
  const Case cases[] = {
    {{}, 2},
    {{"frobnicate"}, 2},
    {{"render", "--demo", "out.xyz"}, 2},
    {{"render", "--demo", "--format", "pcm24", "out.ogg"}, 2},
    {{"render", "--demo", "nodir/out.wav"}, 1},
    {{"render", "--state", "missing.state", "--demo", "out.wav"}, 1},
    {{"editor", "--frobnicate"}, 2},
    {{"editor", "--input", "in.wav", "--save-state", "in.wav"}, 2},
    {{"editor", "--set", "Nothing=1"}, 2},
    {{"editor", "--input", "missing.wav"}, 1},
    {{"editor", "--save-state", "nodir/s.state"}, 1},
    {{"snapshot", "--preset", "99", "e.png"}, 2},
    {{"snapshot", "nodir/e.png"}, 1},
    {{"live", "--rate", "0"}, 2},
    {{"live", "--backend", "nowhere"}, 2},
    {{"live", "--list-devices", "--backend", "nowhere"}, 2},
    {{"preset", "save", "1", "x", "--set", "Nothing=1"}, 2},
    {{"preset", "save", "1", "x", "--state", "missing.state"}, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
    const CliResult r = cli.Run(c.args);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(cli.Files(), std::vector<std::string>{"in.wav"});
  }
}
