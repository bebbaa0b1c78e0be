// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render: where its outputs go. Links are written through, FIFOs and devices are
// written directly, no output may replace an input or another output, and a failed or
// killed render leaves nothing behind.

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "CliRunner.h"
#include "StateBytes.h"
#include "TestAudio.h"

// POSIX has programs declare environ themselves; posix_spawn below passes it so the tool gets the
// test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace
{
// Matches ".tmp" anywhere in each name that cli.Files() lists, so any leftover staging file whose
// name holds ".tmp" counts, wherever the marker sits in the name.
bool HasHiddenTempFile(const CliRunner& cli)
{
  for (const std::string& name : cli.Files())
    if (name.find(".tmp") != std::string::npos)
      return true;
  return false;
}

// Everything a reader gets from a FIFO until the writer closes it.
std::string DrainFifo(const std::string& path)
{
  // Opening a FIFO to read blocks until a writer opens it, and reading ends only when that writer
  // closes, so this must run on its own thread while the tool writes; called from the test's
  // thread before the run, it would never return.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(RenderOutputs, ASymbolicLinkIsWrittenThroughToItsTarget)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  fs::create_directory(cli.Dir() / "sub");
  WriteBytes(cli.Path("sub/target.wav"), std::vector<uint8_t>(10, 1));
  // The link's target is relative to the link's own folder and already holds 10 bytes that the
  // render must overwrite through the link.
  fs::create_symlink("sub/target.wav", cli.Dir() / "link.wav");
  // This link dangles: sub/new.csv does not exist yet, so the meters must create the target rather
  // than replace the link with a file.
  fs::create_symlink("sub/new.csv", cli.Dir() / "dangling.csv");

  const CliResult r = cli.Run({"render", "--meters", "dangling.csv", "in.wav", "link.wav"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(cli.Dir() / "link.wav"));
  // 0.05 s at 48000 Hz is 2400 frames; finding them in the target proves the audio went through
  // the link and not into a new link.wav.
  EXPECT_EQ(ReadTestAudio(cli.Path("sub/target.wav")).NFrames(), MakeTestSignal(2, 48000, 0.05).NFrames());
  EXPECT_TRUE(fs::is_symlink(cli.Dir() / "dangling.csv"));
  EXPECT_TRUE(fs::is_regular_file(cli.Dir() / "sub/new.csv"));
  EXPECT_FALSE(HasHiddenTempFile(cli));
  // Staging files made beside the target inside sub must be gone too, not only those in the top
  // folder.
  for (const auto& entry : fs::directory_iterator(cli.Dir() / "sub"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(RenderOutputs, ALinkToAFolderIsAClearError)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  fs::create_directory(cli.Dir() / "folder");
  fs::create_symlink("folder", cli.Dir() / "link.wav");
  const CliResult r = cli.Run({"render", "in.wav", "link.wav"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("'link.wav'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("directory"), std::string::npos) << r.err;
  // Nothing may have been written into the folder through the link before the error.
  EXPECT_TRUE(fs::is_empty(cli.Dir() / "folder"));
}

TEST(RenderOutputs, FifosAndDevicesAreWrittenDirectlyAndStayWhatTheyAre)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  ASSERT_EQ(mkfifo(cli.Path("m.csv").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(cli.Path("out.wav").c_str(), 0644), 0);
  std::string meters, audio;
  // Both readers start before the run, because the tool's opens of the FIFOs would otherwise block
  // with no reader.
  std::thread meterReader([&] { meters = DrainFifo(cli.Path("m.csv")); });
  std::thread audioReader([&] { audio = DrainFifo(cli.Path("out.wav")); });
  // /dev/null as the saved state covers a character device beside the two FIFOs.
  const CliResult r = cli.Run({"render", "--meters", "m.csv", "--save-state", "/dev/null", "in.wav", "out.wav"});
  // The joins come after the run: each reader returns once the tool has closed its FIFO.
  meterReader.join();
  audioReader.join();
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // rfind(..., 0) == 0 means the CSV begins with its header; more than two newlines below means at
  // least two rows follow it.
  EXPECT_EQ(meters.rfind("frames,db_left,db_right,norm_left,norm_right\n", 0), 0u) << meters;
  EXPECT_GT(std::count(meters.begin(), meters.end(), '\n'), 2);
  // A whole WAV file, its header completed.
  WriteBytes(cli.Path("copy.wav"), std::vector<uint8_t>(audio.begin(), audio.end()));
  // The FIFO's bytes are copied to a regular file so libsndfile can read them back and count the
  // frames.
  EXPECT_EQ(ReadTestAudio(cli.Path("copy.wav")).NFrames(), MakeTestSignal(2, 48000, 0.05).NFrames());
  // Each output keeps its type: neither FIFO nor the device was replaced by a regular file.
  EXPECT_EQ(fs::status(cli.Dir() / "m.csv").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status(cli.Dir() / "out.wav").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
  EXPECT_FALSE(HasHiddenTempFile(cli));
}

TEST(RenderOutputs, MetersToStandardOutputPrintTheCsv)
{
  const CliRunner cli;
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
  const CliResult r = cli.Run({"render", "--meters", "/dev/stdout", "in.wav", "out.wav"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // The CSV must come first on standard output, and the summary line must still appear somewhere
  // in it.
  EXPECT_EQ(r.out.rfind("frames,db_left,db_right,norm_left,norm_right\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("in.wav -> out.wav"), std::string::npos) << r.out;
}

TEST(RenderOutputs, NoOutputMayNameAnInputOrAnotherOutput)
{
  // what names the case in failures, args follow "render", and first and second must appear in
  // that order in the message "first and second name the same file".
  struct Case
  {
    const char* what;
    std::vector<std::string> args;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
    {"input copy over IN", {"--save-input", "in.wav", "in.wav", "out.wav"}, "--save-input", "IN"},
    {"state over IN", {"--save-state", "in.wav", "in.wav", "out.wav"}, "--save-state", "IN"},
    {"meters over IN", {"--meters", "in.wav", "in.wav", "out.wav"}, "--meters", "IN"},
    {"OUT over IN", {"in.wav", "in.wav"}, "OUT", "IN"},
    {"OUT over IN by another spelling", {"in.wav", "./sub/../in.wav"}, "OUT", "IN"},
    {"OUT over a hard link of IN", {"in.wav", "hard.wav"}, "OUT", "IN"},
    {"OUT over a symbolic link to IN", {"in.wav", "soft.wav"}, "OUT", "IN"},
    {"OUT over the side-chain", {"--sidechain", "key.wav", "in.wav", "key.wav"}, "OUT", "--sidechain"},
    {"state over the state read", {"--state", "s.state", "--save-state", "s.state", "in.wav", "out.wav"},
     "--save-state", "--state"},
    {"meters over OUT", {"--meters", "out.wav", "in.wav", "out.wav"}, "OUT", "--meters"},
    {"input copy over OUT", {"--save-input", "./out.wav", "in.wav", "out.wav"}, "OUT", "--save-input"},
    {"state and meters", {"--save-state", "x", "--meters", "x", "in.wav", "out.wav"}, "--save-state", "--meters"},
    {"two names of one new file", {"--meters", "new.csv", "--save-state", "sub/../new.csv", "in.wav", "out.wav"},
     "--save-state", "--meters"},
    {"plot over IN", {"--plot", "in.wav", "in.wav", "out.wav"}, "--plot", "IN"},
    {"plot over the meters", {"--meters", "p.png", "--plot", "./p.png", "in.wav", "out.wav"}, "--meters", "--plot"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
    WriteTestAudio(cli.Path("key.wav"), MakeTestSignal(1, 48000, 0.05));
    // 368 zero bytes are 46 doubles of 8 bytes, the size of a saved state, so --state s.state has
    // a file of the right size to name.
    WriteBytes(cli.Path("s.state"), std::vector<uint8_t>(368, 0));
    // The folder has to exist so that "./sub/../in.wav" resolves to in.wav.
    fs::create_directory(cli.Dir() / "sub");
    // hard.wav and soft.wav give IN two more names, one sharing its data and one pointing at it.
    fs::create_hard_link(cli.Dir() / "in.wav", cli.Dir() / "hard.wav");
    fs::create_symlink("in.wav", cli.Dir() / "soft.wav");
    const auto inBefore = ReadBytes(cli.Path("in.wav"));
    const auto filesBefore = cli.Files();
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = cli.Run(args);
    // Status 2 here, as opposed to 1 for failures while rendering.
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.err.find(std::string(c.first) + " and " + c.second + " name the same file"), std::string::npos)
      << r.err;
    // IN unchanged byte for byte and no file added or removed: the refusal must come before
    // anything is created or truncated.
    EXPECT_EQ(ReadBytes(cli.Path("in.wav")), inBefore);
    EXPECT_EQ(cli.Files(), filesBefore);
  }
}

TEST(RenderOutputs, AFileSizeLimitIsAClearErrorAndLeavesNothing)
{
  const CliRunner cli;
  // One second of stereo 24-bit audio holds 48000 × 2 × 3 = 288000 bytes of samples, so the copy
  // of the input cannot fit under the 65536-byte limit passed below.
  WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 1.0));
  const auto before = cli.Files();
  const CliResult r =
    cli.Run({"render", "--meters", "m.csv", "--save-input", "copy.wav", "in.wav", "out.wav"}, {.fileSizeBytes = 65536});
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  // Outputs cut short by the limit must be removed as well.
  EXPECT_EQ(cli.Files(), before);
}

// The outputs are prepared before the render starts; a render killed on the way leaves none of
// them behind, not even as hidden files. The input comes through a FIFO, so the test knows the
// render is under way once the tool has taken more audio than the FIFO holds.
TEST(RenderOutputs, AKilledRenderLeavesNoFileBehind)
{
  const CliRunner cli;
  const std::string fifo = cli.Path("in.au");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const auto before = cli.Files();

  // The tool is spawned directly instead of through cli.Run so that the test can kill it while it
  // is still reading.
  std::string tool = TIDELARK_CLI;
  // argv points into these strings, so argStore must outlive the spawn; argv ends with the null
  // that exec requires.
  std::vector<std::string> argStore = {tool, "render", "--meters", "m.csv", "--save-input", "copy.wav",
                                       "--save-state", "s.state", "in.au", "out.wav"};
  std::vector<char*> argv;
  for (std::string& a : argStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs in the test's folder, so the relative names in its arguments resolve there.
  posix_spawn_file_actions_addchdir_np(&actions, cli.Dir().c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn returns 0 on success and an error number otherwise.
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // An AU stream of stereo float with no length, of which 3 s are sent.
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_AU | SF_FORMAT_FLOAT;
  // Opening the FIFO to write blocks until the tool opens it to read.
  const int fd = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // SF_TRUE hands the descriptor to libsndfile, which closes it in sf_close.
  SNDFILE* stream = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  ASSERT_NE(stream, nullptr) << sf_strerror(nullptr);
  // 3 s of stereo float is 48000 × 3 × 2 × 4 = 1152000 bytes on the wire, far more than a FIFO
  // buffers.
  const std::vector<double> frames(2 * 48000 * 3, 0.25);
  // The write returns once the tool has read all but what the FIFO holds.
  std::signal(SIGPIPE, SIG_IGN);
  // Ignoring SIGPIPE first means a write or the later sf_close to a FIFO whose reader has died
  // fails with an error instead of killing the test.
  sf_writef_double(stream, frames.data(), 48000 * 3);
  // SIGKILL cannot be caught, so the tool gets no chance to clean up after it.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  sf_close(stream);
  // WIFSIGNALED shows the tool was killed mid-render, not that it finished or exited on an error
  // first.
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(cli.Files(), before);
}
