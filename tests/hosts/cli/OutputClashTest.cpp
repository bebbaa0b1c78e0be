// SPDX-License-Identifier: GPL-3.0-or-later
// Every command that reads and writes files refuses an output that names a file it reads (by
// any spelling, link or hard link), naming both, before it reads or writes anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "StateBytes.h"
#include "TestAudio.h"

namespace fs = std::filesystem;

namespace
{
// Paths relative to the scratch folder, where the cases expect the live session's state file and
// preset slot 3's file.
constexpr const char* kSessionState = ".state/tidelark/live.state";
constexpr const char* kSlot3File = ".data/Quillmere/Tidelark Presets/3 User Preset.json";

// Every entry of the scratch folder with what it holds: a file's bytes, a link's text, "folder".
std::map<std::string, std::string> FolderContents(const fs::path& root)
{
  std::map<std::string, std::string> contents;
  // Keys are paths relative to root; links are checked first and recorded by their target, so a
  // link replaced by a file shows as a change.
  for (const auto& entry : fs::recursive_directory_iterator(root))
  {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink())
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      contents[name] = "folder";
    else
    {
      const std::vector<uint8_t> bytes = ReadBytes(entry.path().string());
      contents[name] = std::string(bytes.begin(), bytes.end());
    }
  }
  return contents;
}

TEST(OutputClash, EveryCommandRefusesAnOutputOverAFileItReads)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> args;
    const char* written;
    const char* read;
  };
  const Case cases[] = {
    {"snapshot over its input", {"snapshot", "--input", "in.wav", "in.wav"}, "OUT.png", "--input"},
    {"snapshot through a link to its input", {"snapshot", "--input", "in.wav", "soft.wav"}, "OUT.png", "--input"},
    {"snapshot over the state read", {"snapshot", "--state", "s.state", "./s.state"}, "OUT.png", "--state"},
    {"editor's state over its input", {"editor", "--input", "in.wav", "--save-state", "in.wav"}, "--save-state",
     "--input"},
    {"editor's state over a hard link of its input", {"editor", "--input", "hard.wav", "--save-state", "in.wav"},
     "--save-state", "--input"},
    {"editor's state over the state read", {"editor", "--state", "s.state", "--save-state", "sub/../s.state"},
     "--save-state", "--state"},
    {"live's session over the state read", {"live", "--no-window", "--backend", "jack", "--state", kSessionState},
     "the session state file", "--state"},
    {"live's session over its input", {"live", "--no-window", "--backend", "jack", "--input", "session.wav"},
     "the session state file", "--input"},
    {"a preset slot over the state read", {"preset", "save", "--force", "--state", kSlot3File, "3", "x"}, "N",
     "--state"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A new runner per case, with its own scratch folder for the setup below.
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
    // The hard link and the relative symlink are two other names for in.wav, which the tool must
    // see as the same file.
    fs::create_hard_link(cli.Dir() / "in.wav", cli.Dir() / "hard.wav");
    fs::create_symlink("in.wav", cli.Dir() / "soft.wav");
    // sub exists so that sub/../s.state resolves to s.state.
    fs::create_directory(cli.Dir() / "sub");
    WriteBytes(cli.Path("s.state"), std::vector<uint8_t>(368, 0));
    fs::create_directories(fs::path(cli.Path(kSessionState)).parent_path());
    // Filled with ones so the session state differs from the zeros in s.state; session.wav links
    // to it, making an input that is really the session file.
    WriteBytes(cli.Path(kSessionState), std::vector<uint8_t>(368, 1));
    fs::create_symlink(cli.Path(kSessionState), cli.Dir() / "session.wav");
    fs::create_directories(fs::path(cli.Path(kSlot3File)).parent_path());
    // Slot 3 holds a preset named kept, which --force must still not overwrite when the slot is
    // also the state read.
    const std::string preset = R"({"Params":{},"PresetName":"kept"})";
    WriteBytes(cli.Path(kSlot3File), std::vector<uint8_t>(preset.begin(), preset.end()));
    // Snapshot of every entry before the run, compared after it.
    const auto before = FolderContents(cli.Dir());

    const CliResult r = cli.Run(c.args);
    EXPECT_EQ(r.exitStatus, 2);
    // The message names the written side, then the read option, as in 'OUT.png and --input name
    // the same file'.
    EXPECT_NE(r.err.find(std::string(c.written) + " and " + c.read + " name the same file"), std::string::npos)
      << r.err;
    // Any entry added, removed or changed fails this check, including a partial output left
    // behind.
    EXPECT_TRUE(FolderContents(cli.Dir()) == before) << "a file was written, replaced or left behind";
  }
}
} // namespace
