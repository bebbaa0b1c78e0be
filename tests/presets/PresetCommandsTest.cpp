// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark presets and tidelark preset save|reset, run in-process against a temporary folder.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "hosts/cli/Commands.h"
#include "hosts/cli/StateFile.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"
#include "tests/presets/UserPresetFolder.h"

namespace
{
using Json = nlohmann::json;

// The exit status and the text one in-process command wrote to stdout and to stderr.
struct RunResult
{
  int status;
  std::string out;
  std::string err;
};

// Both streams are captured around exactly one call, so each result holds only that command's
// output; Args is built from the vector's pointer and size, so argv must stay alive for the whole
// call, which the caller's const reference guarantees.
RunResult RunCommand(int (*command)(Args), const std::vector<std::string_view>& argv)
{
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = command(Args(argv.data(), argv.size()));
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {status, std::move(out), std::move(err)};
}

// getline drops each '\n', and a final newline adds no empty last element, so 40 printed rows give
// a vector of 40.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Inherits the temporary $XDG_DATA_HOME folder, so every save lands under mRoot; SlotJson throws,
// failing the test, when the slot file is missing or is not JSON.
class PresetCommandsTest : public UserPresetFolderTest
{
protected:
  Json SlotJson(int slot) const { return Json::parse(ReadBytes(SlotFile(slot))); }
};

// Slot 3 lists its user name; slot 4's unparsable file falls back to the factory name; slot 30's
// newline and escape byte each print as '?'. Untouched slots list their factory name or "empty",
// and the current slot 0 carries the '*'.
TEST_F(PresetCommandsTest, PresetsListsTheSlotsAsTheMenuShowsThem)
{
  WriteSlotFile(3, R"({"PresetName":"Mine"})");
  WriteSlotFile(4, "not JSON");
  WriteSlotFile(30, R"({"PresetName":"Line\nBreak\u001b[2J"})");
  const RunResult r = RunCommand(RunPresets, {});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "*  0  Factory default");
  EXPECT_EQ(lines[1], "   1  VESKORAN Clipper Time -10");
  EXPECT_EQ(lines[3], "   3  - User: Mine");
  EXPECT_EQ(lines[4], "   4  VESKORAN Even Out -14");
  EXPECT_EQ(lines[21], "  21  empty");
  EXPECT_EQ(lines[30], "  30  - User: Line?Break?[2J") << "control characters never reach the terminal";
}

// The sets run left to right: "L Attack=30" while the channels are still linked also moves member
// 16, then linking is switched off, so "5=10" changes only member 5. "1/4" is taken by its list
// text and stored as index 3 in member 39. OverSampling draws a warning but no failure, and its
// member 25 stays out of the 43.
TEST_F(PresetCommandsTest, SaveAppliesSetsInOrderAsHostChanges)
{
  const RunResult r = RunCommand(RunPreset, {"save", "5", "Warm", "--set", "L Attack=30", "--set", "Link Channel Controls=0",
                                      "--set", "5=10", "--set", "L Sync Release=1/4", "--set", "OverSampling=2"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find(SlotFile(5).string()), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("'OverSampling' is not stored"), std::string::npos) << r.err;
  const Json file = SlotJson(5);
  EXPECT_EQ(file["PresetName"], "Warm");
  EXPECT_EQ(file["Params"].size(), 43u);
  EXPECT_EQ(file["Params"]["5"], 10.0);
  EXPECT_EQ(file["Params"]["16"], 30.0) << "coupled while the channels were linked";
  EXPECT_EQ(file["Params"]["30"], 0);
  EXPECT_EQ(file["Params"]["39"], 3);
  EXPECT_FALSE(file["Params"].contains("25"));
}

// Each form writes its own slot, so a passing second case cannot be reading the first case's file.
TEST_F(PresetCommandsTest, SaveTakesASetsValueAfterASpaceOrAnEqualsSign)
{
  struct Case
  {
    std::vector<std::string_view> args;
    int slot;
  };
  const Case cases[] = {{{"save", "7", "x", "--set", "Clip=12"}, 7}, {{"save", "8", "x", "--set=Clip=12"}, 8}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.args[3]);
    const RunResult r = RunCommand(RunPreset, c.args);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(SlotJson(c.slot)["Params"]["11"], 12.0);
  }
}

// The settings options are render's: a factory preset, then a change, gives the file that
// preset's values with the change.
TEST_F(PresetCommandsTest, SaveTakesTheSettingsOptionsOfRender)
{
  // The reference plug restores factory preset 7 directly; every member the --set leaves alone
  // must match it.
  Tidelark factory;
  ASSERT_TRUE(factory.RestorePreset(7));
  const RunResult r = RunCommand(RunPreset, {"save", "6", "From 7", "--preset", "7", "--set", "Clip=12"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const Json params = SlotJson(6)["Params"];
  EXPECT_EQ(params["11"], 12.0);
  EXPECT_EQ(params["5"], factory.Value(kLAttack));
  EXPECT_EQ(params["9"], factory.Value(kLWetSat));
}

// The state bytes come from SerializeState and must be exactly kStateBytes long, the size the
// --state loader accepts. The --set on Clip is applied after the state is restored, so both the
// restored values and the change show in the file.
TEST_F(PresetCommandsTest, SaveRestoresTheStateFileFirst)
{
  Tidelark source;
  source.SetParamDirect(kLAttack, 33);
  source.SetParamDirect(kRAttack, 33);
  source.SetParamDirect(kLWetSat, 12);
  source.SetParamDirect(kRWetSat, 12);
  source.SetParamDirect(kMidSideMode, 1);
  std::vector<uint8_t> state;
  ASSERT_TRUE(source.SerializeState(state));
  ASSERT_EQ(state.size(), kStateBytes);
  const fs::path stateFile = mRoot / "song.state";
  WriteBytes(stateFile, std::string(state.begin(), state.end()));

  const RunResult r = RunCommand(RunPreset, {"save", "0", "From state", "--state", stateFile.string(), "--set", "Clip=50"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const Json params = SlotJson(0)["Params"];
  EXPECT_EQ(params["5"], 33.0);
  EXPECT_EQ(params["9"], 12.0);
  EXPECT_EQ(params["24"], 1);
  EXPECT_EQ(params["11"], 50.0);
}

// Every case must exit without creating the preset folder, whether it fails on the command line's
// form, on a value, or on reading the state file.
TEST_F(PresetCommandsTest, BadArgumentsFailWithAReasonAndWriteNothing)
{
  const fs::path shortState = mRoot / "short.state";
  // 100 bytes, far short of kStateBytes, so --state rejects the file by its size.
  WriteBytes(shortState, std::string(100, '\0'));
  const std::string missing = (mRoot / "missing.state").string();
  const std::string shortPath = shortState.string();
  struct Case
  {
    std::vector<std::string_view> args;
    const char* reason;
    // A usage error (status 2), followed by the usage lines when the command line's form is wrong;
    // or a failure to do the work (status 1).
    enum { Failure, Usage, UsageLines } answer;
  };
  const Case cases[] = {
    {{}, "usage:", Case::UsageLines},
    {{"frobnicate"}, "unknown action", Case::UsageLines},
    {{"save"}, "expected a slot number and a name (see 'tidelark preset save --help')", Case::UsageLines},
    {{"save", "3"}, "expected a slot number and a name", Case::UsageLines},
    {{"save", "3", "a", "b"}, "expected a slot number and a name", Case::UsageLines},
    {{"save", "40", "x"}, "slot '40' is not a number from 0 to 39", Case::UsageLines},
    {{"save", "-1", "x"}, "slot '-1'", Case::UsageLines},
    {{"save", "3x", "x"}, "slot '3x'", Case::UsageLines},
    {{"save", "", "x"}, "slot ''", Case::UsageLines},
    {{"save", "3", "x", "--set"}, "option --set needs a value", Case::UsageLines},
    {{"save", "3", "x", "--slot", "two"}, "--slot needs a slot number, not 'two'", Case::UsageLines},
    {{"save", "3", "x", "--set", "Nope=1"}, "unknown parameter 'Nope'", Case::Usage},
    {{"save", "3", "x", "--set", "L Attack=fast"}, "is not a number", Case::Usage},
    {{"save", "3", "x", "--set", "OverSampling=2", "--set", "Nope=1"}, "unknown parameter 'Nope'", Case::Usage},
    {{"save", "3", "x", "--state", missing}, "no such file", Case::Failure},
    {{"save", "3", "x", "--state", shortPath}, "is 100 bytes", Case::Failure},
    {{"save", "3", "x", "--bogus"}, "unknown option '--bogus'", Case::UsageLines},
    {{"save", "3", "caf\xE9"}, "not valid UTF-8", Case::Usage},
    {{"reset"}, "expected one slot number (see 'tidelark preset reset --help')", Case::UsageLines},
    {{"reset", "99"}, "slot '99'", Case::UsageLines},
    {{"reset", "1", "2"}, "expected one slot number", Case::UsageLines},
    {{"reset", "1", "--set", "Clip=1"}, "unknown option '--set'", Case::UsageLines},
  };
  // Form errors end with exactly these lines; the other errors print a single line.
  const std::string usage = "usage: tidelark preset save [OPTIONS] N NAME\n       tidelark preset reset N\n";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : std::string(c.args.back()));
    const RunResult r = RunCommand(RunPreset, c.args);
    EXPECT_EQ(r.status, c.answer == Case::Failure ? kExitFailure : kExitUsage);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    if (c.answer == Case::UsageLines)
      EXPECT_TRUE(r.err.ends_with(usage)) << r.err;
    else
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Nothing written means the folder does not even exist.
    EXPECT_FALSE(fs::exists(PresetFolder()));
  }
  // The presets command takes no arguments at all.
  const RunResult extra = RunCommand(RunPresets, {"extra"});
  EXPECT_EQ(extra.status, kExitUsage);
  EXPECT_NE(extra.err.find("unexpected argument 'extra'"), std::string::npos);
}

TEST_F(PresetCommandsTest, UnwritableFolderFailsAndKeepsWhatIsThere)
{
  // A regular file with the vendor folder's name makes creating the preset folder fail.
  WriteBytes(mRoot / "Quillmere", "a file where the folder belongs");
  const RunResult r = RunCommand(RunPreset, {"save", "1", "x"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_NE(r.err.find("cannot write '" + SlotFile(1).string() + "'"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(mRoot / "Quillmere"), "a file where the folder belongs");
}

TEST_F(PresetCommandsTest, NoUserFolderIsAnErrorNotARelativePath)
{
  SetEnv("XDG_DATA_HOME", std::nullopt);
  SetEnv("HOME", std::nullopt);
  for (const char* action : {"save", "reset"})
  {
    SCOPED_TRACE(action);
    const RunResult r = action == std::string("save") ? RunCommand(RunPreset, {"save", "1", "x"}) : RunCommand(RunPreset, {"reset", "1"});
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find("no folder for user presets"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists("%localappdata%"));
}

// Reset removes the file, and the listing goes back to the slot's factory name. Resetting a slot
// with no file is still success, with a message on stdout.
TEST_F(PresetCommandsTest, ResetDeletesTheFileAndTheSlotListsItsFactoryName)
{
  ASSERT_EQ(RunCommand(RunPreset, {"save", "2", "Mine"}).status, kExitOk);
  EXPECT_EQ(Lines(RunCommand(RunPresets, {}).out)[2], "   2  - User: Mine");

  const RunResult reset = RunCommand(RunPreset, {"reset", "2"});
  ASSERT_EQ(reset.status, kExitOk) << reset.err;
  EXPECT_FALSE(fs::exists(SlotFile(2)));
  EXPECT_EQ(Lines(RunCommand(RunPresets, {}).out)[2], "   2  VESKORAN Dry wall");

  const RunResult again = RunCommand(RunPreset, {"reset", "2"});
  EXPECT_EQ(again.status, kExitOk);
  EXPECT_NE(again.out.find("no user preset file"), std::string::npos) << again.out;
}

// Temporary files are named after the slot's file, the writing process's id and a counter. Only
// slot 2's files whose process has ended may go; the live process's file and slot 3's are kept.
// The loop runs first with the slot's file and then, after reset has deleted it, without one.
TEST_F(PresetCommandsTest, ResetRemovesTheSlotsTemporaryFilesThatKilledSavesLeft)
{
  // A process id that no longer runs: a child that has ended and been reaped.
  const pid_t child = fork();
  if (child == 0)
    _exit(0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string live = std::to_string(getpid());
  const std::vector<std::string> kept = {".2 User Preset.json.tmp." + live + ".0",
                                         ".3 User Preset.json.tmp." + dead + ".0"};
  for (const bool withFile : {true, false})
  {
    SCOPED_TRACE(withFile ? "with the slot's file" : "without it");
    if (withFile)
      WriteSlotFile(2, R"({"PresetName":"Mine"})");
    for (const std::string& name : {".2 User Preset.json.tmp." + dead + ".0", ".2 User Preset.json.tmp." + dead + ".7"})
      WriteBytes(PresetFolder() / name, "{\"Params\":");
    for (const std::string& name : kept)
      WriteBytes(PresetFolder() / name, "{\"Params\":");

    const RunResult reset = RunCommand(RunPreset, {"reset", "2"});
    ASSERT_EQ(reset.status, kExitOk) << reset.err;
    EXPECT_NE(reset.out.find(withFile ? "deleted" : "no user preset file"), std::string::npos) << reset.out;
    EXPECT_EQ(FolderEntries(), kept) << "only slot 2's files of ended processes go, with the slot's file";
  }
}

TEST_F(PresetCommandsTest, HelpGoesToStdout)
{
  // rfind at position 0 is a prefix test; "usage: tidelark preset" is also a prefix of the presets
  // command's usage line.
  for (const auto& r : {RunCommand(RunPresets, {"--help"}), RunCommand(RunPreset, {"--help"}), RunCommand(RunPreset, {"save", "--help"}),
                        RunCommand(RunPreset, {"reset", "-h"})})
  {
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out.rfind("usage: tidelark preset", 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty());
  }
}

TEST_F(PresetCommandsTest, NameAfterDoubleDashMayStartWithDashes)
{
  // After "--" nothing is read as an option, so "--loud--" is taken as the name.
  const RunResult r = RunCommand(RunPreset, {"save", "--", "6", "--loud--"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(SlotJson(6)["PresetName"], "--loud--");
}
} // namespace
