// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark live on a private JACK server with the dummy backend: the audio a recorder hears is the
// offline render's, the client's ports are named for what they carry (as jack_lsp lists them) and
// a key on its side-chain ports compresses, the devices are listed, a missing device, a refused
// rate and a server that stops while the tool runs each end it with a message, the state is kept
// between runs (a corrupt state file included), a second signal ends an exit that is stuck, and
// what is changed in the editor's window (under a private Xvfb, driven by xdotool) is there at
// the next start. Skipped when jackd (or, for the window, Xvfb or xdotool) is missing. Without a
// sound server the sound libraries' own messages stay off stderr unless --verbose asks for them.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/Parameters.h"
#include "tests/hosts/cli/StateBytes.h"
#include "tests/hosts/cli/TestAudio.h"
#include "tests/hosts/live/JackCapture.h"
#include "tests/hosts/live/JackServer.h"
#include "tests/hosts/live/JackTone.h"
#include "tests/hosts/live/LiveTool.h"

namespace
{
using namespace std::chrono_literals;

// Generous bounds for a loaded machine and the sanitizer build; a pass takes far less.
constexpr auto kStartLimit = 30s;
constexpr auto kExitLimit = 15s;

class LiveWithJack : public testing::Test
{
protected:
  void SetUp() override
  {
    if (!Installed(JackServer::kJackd))
      GTEST_SKIP() << "jackd is not installed";
    mServer = std::make_unique<JackServer>();
    ASSERT_TRUE(mServer->Ready()) << "jackd did not start";
    mTool = std::make_unique<LiveTool>(mServer->Name());
  }

  // Starts the tool on the test's server without a window, and waits until its outputs exist
  // (its stream runs); the ports, or empty.
  std::vector<std::string> StartRunning(const std::vector<std::string>& args, JackCapture& observer)
  {
    std::vector<std::string> command{"live", "--backend", "jack", "--no-window"};
    command.insert(command.end(), args.begin(), args.end());
    mTool->Start(command);
    return observer.WaitForOutputs("Tidelark", kStartLimit);
  }

  // Asks a running tool to stop as Ctrl-C does; whether it ended in time, successfully.
  bool StopsCleanly(int signal = SIGINT)
  {
    mTool->Signal(signal);
    return mTool->WaitForExit(kExitLimit) && mTool->ExitStatus() == 0;
  }

  // One run that changes nothing but what args say, ended by SIGTERM.
  void RunOnce(const std::vector<std::string>& args)
  {
    JackCapture observer(*mServer, 0);
    ASSERT_TRUE(observer.Connected());
    ASSERT_FALSE(StartRunning(args, observer).empty()) << mTool->Err();
    ASSERT_TRUE(StopsCleanly(SIGTERM)) << mTool->Err();
  }

  std::unique_ptr<JackServer> mServer;
  std::unique_ptr<LiveTool> mTool;
};

// Runs args on the display in env; the output, or empty when it fails.
std::string CaptureOn(const std::vector<std::string>& args, std::vector<std::string> env);

// The process's environment with entry ("NAME=value") in place of its own.
std::vector<std::string> EnvironmentWith(const std::string& entry)
{
  std::vector<std::string> env{entry};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).compare(0, entry.find('=') + 1, entry, 0, entry.find('=') + 1) != 0)
      env.emplace_back(*e);
  return env;
}

// The lines jack_lsp -c prints for the client's ports: each port, then the ports connected to it.
std::string ListedPorts(const JackServer& server, const std::string& client)
{
  const std::string listing =
    CaptureOn({"/usr/bin/jack_lsp", "-s", server.Name(), "-c"}, EnvironmentWith("JACK_NO_START_SERVER=1"));
  std::string ports;
  bool inClient = false;
  for (size_t at = 0; at < listing.size();)
  {
    const size_t end = std::min(listing.find('\n', at), listing.size());
    const std::string line = listing.substr(at, end - at);
    if (!line.empty() && line.front() != ' ')
      inClient = line.compare(0, client.size() + 1, client + ":") == 0;
    if (inClient)
      ports += line + "\n";
    at = end + 1;
  }
  return ports;
}

// The root mean square of samples from the middle of a recording on.
double MiddleRms(const std::vector<float>& samples)
{
  double sum = 0.0;
  for (size_t i = samples.size() / 2; i < samples.size(); ++i)
    sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - samples.size() / 2));
}

// Ten seconds that never repeat: a sweep with a changing level and a little noise, so a stretch
// of the output can only be found at one place in the render.
TestAudio MakeSweep()
{
  TestAudio audio;
  audio.sampleRateHz = JackServer::kRateHz;
  const size_t n = static_cast<size_t>(10 * audio.sampleRateHz);
  audio.channels.assign(2, std::vector<double>(n));
  uint32_t noise = 12345;
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i)
  {
    const double t = static_cast<double>(i) / audio.sampleRateHz;
    phase += 2.0 * M_PI * (80.0 + 60.0 * t) / audio.sampleRateHz;
    const double level = 0.15 + 0.7 * std::fabs(std::sin(2.0 * M_PI * 0.7 * t));
    noise = noise * 1664525u + 1013904223u;
    const double hiss = 0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    audio.channels[0][i] = level * std::sin(phase) + hiss;
    audio.channels[1][i] = 0.8 * level * std::sin(1.5 * phase) - hiss;
  }
  return audio;
}

TEST_F(LiveWithJack, WhatARecorderHearsIsTheOfflineRender)
{
  // The same settings for both: enough compression that the instance's state matters.
  const std::vector<std::string> settings{"--set", "L Threshold=18", "--set", "L Attack=2"};
  const std::string input = mTool->Path("sweep.wav");
  WriteTestAudio(input, MakeSweep(), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::vector<std::string> render{"render", "--block", std::to_string(JackServer::kPeriodFrames), "--format", "f32"};
  render.insert(render.end(), settings.begin(), settings.end());
  render.insert(render.end(), {input, mTool->Path("render.wav")});
  ASSERT_TRUE(mTool->Run(render)) << "render did not finish";
  ASSERT_EQ(mTool->ExitStatus(), 0) << mTool->Err();
  const TestAudio reference = ReadTestAudio(mTool->Path("render.wav"));

  // A second of what the tool sends, recorded while it plays the file's first pass.
  JackCapture recorder(*mServer, static_cast<size_t>(JackServer::kRateHz));
  ASSERT_TRUE(recorder.Connected());
  std::vector<std::string> args{"--input", input};
  args.insert(args.end(), settings.begin(), settings.end());
  const auto outputs = StartRunning(args, recorder);
  ASSERT_EQ(outputs.size(), 2u) << mTool->Err();
  ASSERT_TRUE(recorder.Record(outputs, 20s)) << "nothing recorded";
  EXPECT_TRUE(StopsCleanly()) << mTool->Err();

  // The tool played the file from its first frame in blocks of the server's period, the block
  // size the render used, so the instance saw the same blocks. The recording begins at some
  // period of that run, after a period or two of silence while the two connections take effect
  // (one may before the other), so its first sound on both channels is found in the render by
  // alignment, and must lie on a block boundary. From there every sample must be the render's:
  // both went through the instance in double precision and were rounded once to 32-bit float
  // (the render's f32 file, JACK's float ports).
  const std::vector<float>& left = recorder.Channel(0);
  const std::vector<float>& right = recorder.Channel(1);
  size_t first = 0;
  while (first < left.size() && (left[first] == 0.0f || right[first] == 0.0f))
    ++first;
  ASSERT_LT(first + 4096, left.size()) << "the recording is silent";
  ASSERT_EQ(first % JackServer::kPeriodFrames, 0u);
  constexpr size_t kProbe = 64;
  const size_t length = reference.NFrames();
  size_t offset = length;
  for (size_t k = 0; k + kProbe <= length && offset == length; ++k)
  {
    size_t i = 0;
    while (i < kProbe && std::fabs(reference.channels[0][k + i] - left[first + i]) <= 1e-6)
      ++i;
    if (i == kProbe)
      offset = k;
  }
  ASSERT_LT(offset, length) << "the recording is nowhere in the render";
  EXPECT_EQ(offset % JackServer::kPeriodFrames, 0u) << "found at frame " << offset;
  const size_t compared = left.size() - first;
  ASSERT_LE(offset + compared, length) << "the recording ran past the file's first pass";
  size_t mismatches = 0;
  double worst = 0.0;
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < compared; ++i)
    {
      const double difference = std::fabs(reference.channels[c][offset + i] - recorder.Channel(c)[first + i]);
      worst = std::max(worst, difference);
      mismatches += difference > 1e-6;
    }
  EXPECT_EQ(mismatches, 0u) << "largest difference " << worst << " over " << compared << " frames from frame "
                            << offset;
}

TEST_F(LiveWithJack, NamesItsPortsForWhatTheyCarry)
{
  if (!Installed("/usr/bin/jack_lsp"))
    GTEST_SKIP() << "jack_lsp is not installed";
  JackCapture observer(*mServer, 0);
  ASSERT_TRUE(observer.Connected());
  // The live input: its ports connected from the device's capture ports, the outputs to its
  // playback ports, the side-chain left to the user.
  ASSERT_FALSE(StartRunning({}, observer).empty()) << mTool->Err();
  EXPECT_EQ(ListedPorts(*mServer, "Tidelark"), "Tidelark:in_l\n"
                                                "   system:capture_1\n"
                                                "Tidelark:in_r\n"
                                                "   system:capture_2\n"
                                                "Tidelark:sc_l\n"
                                                "Tidelark:sc_r\n"
                                                "Tidelark:out_l\n"
                                                "   system:playback_1\n"
                                                "Tidelark:out_r\n"
                                                "   system:playback_2\n");
  ASSERT_TRUE(StopsCleanly()) << mTool->Err();

  // A file in place of the live input: no input ports.
  const std::string input = mTool->Path("in.wav");
  WriteTestAudio(input, MakeTestSignal(2, JackServer::kRateHz, 0.5));
  ASSERT_FALSE(StartRunning({"--input", input}, observer).empty()) << mTool->Err();
  EXPECT_EQ(ListedPorts(*mServer, "Tidelark"), "Tidelark:sc_l\n"
                                                "Tidelark:sc_r\n"
                                                "Tidelark:out_l\n"
                                                "   system:playback_1\n"
                                                "Tidelark:out_r\n"
                                                "   system:playback_2\n");
  EXPECT_TRUE(StopsCleanly()) << mTool->Err();
  EXPECT_EQ(mTool->Err(), "") << "nothing but the tool's own messages, and it had none";
}

TEST_F(LiveWithJack, AKeyOnTheSideChainPortsCompresses)
{
  // A steady tone through strips that hear only their key ("ext 1", "ext 2"), deep below the
  // threshold: an unconnected key is silence, so nothing is compressed until the key arrives.
  TestAudio steady;
  steady.sampleRateHz = JackServer::kRateHz;
  steady.channels.assign(2, std::vector<double>(static_cast<size_t>(steady.sampleRateHz)));
  for (size_t i = 0; i < steady.channels[0].size(); ++i)
    steady.channels[0][i] = steady.channels[1][i] = 0.5 * std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / 48000.0);
  const std::string input = mTool->Path("steady.wav");
  WriteTestAudio(input, steady, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  JackCapture before(*mServer, JackServer::kRateHz / 2);
  ASSERT_TRUE(before.Connected());
  const auto outputs =
    StartRunning({"--input", input, "--set", "L Sidechain blend=100", "--set", "L Threshold=-30 dB"}, before);
  ASSERT_EQ(outputs.size(), 2u) << mTool->Err();
  ASSERT_TRUE(before.Record(outputs, 20s)) << "nothing recorded";

  JackTone key(*mServer);
  ASSERT_TRUE(key.Connected());
  ASSERT_TRUE(key.ConnectTo("Tidelark:sc_l", "Tidelark:sc_r"));
  std::this_thread::sleep_for(300ms); // the attack, on a loaded machine
  JackCapture after(*mServer, JackServer::kRateHz / 2);
  ASSERT_TRUE(after.Record(outputs, 20s)) << "nothing recorded";
  EXPECT_TRUE(StopsCleanly()) << mTool->Err();
  for (int c = 0; c < 2; ++c)
  {
    SCOPED_TRACE(c == 0 ? "left" : "right");
    const double unkeyed = MiddleRms(before.Channel(c)), keyed = MiddleRms(after.Channel(c));
    EXPECT_GT(unkeyed, 0.2);
    EXPECT_LT(keyed, unkeyed / 2.0) << "the key did not compress";
  }
}

TEST_F(LiveWithJack, ListsTheServersDevices)
{
  ASSERT_TRUE(mTool->Run({"live", "--backend", "jack", "--list-devices"}));
  EXPECT_EQ(mTool->ExitStatus(), 0) << mTool->Err();
  const std::string out = mTool->Out();
  EXPECT_NE(out.find("audio devices (jack):"), std::string::npos) << out;
  // The dummy backend's two capture and two playback ports, at the server's rate.
  EXPECT_NE(out.find("   0   2    2  48000                     system (default)"), std::string::npos) << out;
}

TEST_F(LiveWithJack, RefusesWhatTheDeviceCannotDo)
{
  ASSERT_TRUE(mTool->Run({"live", "--backend", "jack", "--no-window", "--device", "nowhere"}, kExitLimit));
  EXPECT_EQ(mTool->ExitStatus(), 1);
  EXPECT_EQ(mTool->Err(), "tidelark live: no audio device 'nowhere' (jack; see --list-devices)\n");

  ASSERT_TRUE(mTool->Run({"live", "--backend", "jack", "--no-window", "--device", "7"}, kExitLimit));
  EXPECT_EQ(mTool->ExitStatus(), 1);
  EXPECT_EQ(mTool->Err(), "tidelark live: no audio device '7' (jack; see --list-devices)\n");

  // A JACK server runs at one rate only.
  ASSERT_TRUE(mTool->Run({"live", "--backend", "jack", "--no-window", "--rate", "44100"}, kExitLimit));
  EXPECT_EQ(mTool->ExitStatus(), 1);
  EXPECT_EQ(mTool->Err(), "tidelark live: audio device 'system' does not run at 44100 Hz (it runs at 48000 Hz)\n");

  // A file at another rate than the device's is not resampled.
  const std::string input = mTool->Path("44k.wav");
  WriteTestAudio(input, MakeTestSignal(1, 44100, 0.5));
  ASSERT_TRUE(mTool->Run({"live", "--backend", "jack", "--no-window", "--input", input}, kExitLimit));
  EXPECT_EQ(mTool->ExitStatus(), 1);
  EXPECT_EQ(mTool->Err(), "tidelark live: '" + input + "' is at 44100 Hz but 'system' runs at 48000 Hz\n");
  EXPECT_FALSE(std::filesystem::exists(mTool->StatePath())) << "nothing ran, so nothing is saved";
}

TEST_F(LiveWithJack, StopsWithAMessageWhenTheServerGoesAway)
{
  JackCapture observer(*mServer, 0);
  ASSERT_TRUE(observer.Connected());
  // The live input this time: the dummy backend's capture ports.
  ASSERT_FALSE(StartRunning({"--set", "L Threshold=7"}, observer).empty()) << mTool->Err();
  // The stream runs once its inputs are connected too; the server stops after that.
  ASSERT_FALSE(observer.WaitForInputs("Tidelark", kStartLimit).empty()) << mTool->Err();
  mServer->Stop();
  ASSERT_TRUE(mTool->WaitForExit(kExitLimit)) << "the tool did not stop";
  EXPECT_EQ(mTool->ExitStatus(), 1);
  EXPECT_NE(mTool->Err().find("tidelark live: the audio stream on 'system' stopped: the device is gone (the JACK "
                              "server stopped)\n"),
            std::string::npos)
    << mTool->Err();
  // What was set is kept all the same.
  const auto state = ReadBytes(mTool->StatePath());
  ASSERT_EQ(state.size(), 368u);
  EXPECT_EQ(DoubleAt(state, kLThreshold), 7.0);
}

TEST_F(LiveWithJack, KeepsTheStateBetweenRuns)
{
  const double defaultAttack = [&] {
    RunOnce({});
    return DoubleAt(ReadBytes(mTool->StatePath()), kLAttack);
  }();
  RunOnce({"--set", "L Threshold=12.5", "--set", "L Attack=5"});
  // Restored, then the command line's setting over it.
  RunOnce({"--set", "L Threshold=3"});
  auto state = ReadBytes(mTool->StatePath());
  ASSERT_EQ(state.size(), 368u);
  EXPECT_EQ(DoubleAt(state, kLThreshold), 3.0);
  EXPECT_EQ(DoubleAt(state, kLAttack), 5.0);
  EXPECT_NE(DoubleAt(state, kLAttack), defaultAttack);

  // --state replaces the saved state.
  WriteBytes(mTool->Path("other.state"), std::vector<uint8_t>(state.begin(), state.end()));
  RunOnce({"--set", "L Threshold=1"});
  RunOnce({"--state", mTool->Path("other.state")});
  state = ReadBytes(mTool->StatePath());
  EXPECT_EQ(DoubleAt(state, kLThreshold), 3.0);

  // A state file cut short (or anything but a saved state) is reported, and the run starts from
  // the defaults; the file is then replaced by the state of that run.
  state.resize(100);
  WriteBytes(mTool->StatePath(), state);
  RunOnce({});
  EXPECT_EQ(mTool->Err(), "tidelark live: ignoring the saved state: state file '" + mTool->StatePath() +
                            "' is 100 bytes, a saved state is 368 (--force restores it anyway); starting from "
                            "the defaults\n");
  state = ReadBytes(mTool->StatePath());
  ASSERT_EQ(state.size(), 368u);
  EXPECT_EQ(DoubleAt(state, kLAttack), defaultAttack);

  // A folder where the file should be: the same.
  std::filesystem::remove(mTool->StatePath());
  std::filesystem::create_directory(mTool->StatePath());
  JackCapture observer(*mServer, 0);
  ASSERT_FALSE(StartRunning({}, observer).empty()) << mTool->Err();
  mTool->Signal(SIGTERM);
  ASSERT_TRUE(mTool->WaitForExit(kExitLimit));
  EXPECT_EQ(mTool->ExitStatus(), 1) << "the state cannot be saved there";
  EXPECT_NE(mTool->Err().find("ignoring the saved state: cannot open state file"), std::string::npos) << mTool->Err();
}

// A second stop signal while the exit is under way ends the tool at once. Here the save waits for
// a reader of the FIFO that stands where the state file belongs, and none ever comes.
TEST_F(LiveWithJack, ASecondSignalEndsAnExitThatIsStuck)
{
  constexpr auto kPromptLimit = 5s;
  const std::filesystem::path state = mTool->StatePath();
  std::filesystem::create_directories(state.parent_path());
  ASSERT_EQ(::mkfifo(state.c_str(), 0644), 0);
  const struct
  {
    int first, second;
  } cases[] = {{SIGTERM, SIGTERM}, {SIGHUP, SIGINT}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.second));
    JackCapture observer(*mServer, 0);
    ASSERT_TRUE(observer.Connected());
    ASSERT_FALSE(StartRunning({}, observer).empty()) << mTool->Err();
    mTool->Signal(c.first);
    // The stream stops before the state is saved: once its ports are gone the save is under way.
    ASSERT_TRUE(observer.WaitForNoOutputs("Tidelark", kExitLimit)) << mTool->Err();
    ASSERT_TRUE(mTool->Running()) << "the save did not wait for the FIFO's reader";
    mTool->Signal(c.second);
    ASSERT_TRUE(mTool->WaitForExit(kPromptLimit)) << "the second signal did not end it";
    EXPECT_NE(mTool->ExitStatus(), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(state)) << "the FIFO is never replaced";
  }
}

std::string CaptureOn(const std::vector<std::string>& args, std::vector<std::string> env)
{
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string outPath =
    std::filesystem::temp_directory_path() / ("tidelark-live-xdotool-" + std::to_string(::getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(args, &actions, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  if (pid > 0)
    ::waitpid(pid, &status, 0);
  std::string out = LiveTool::ReadWhole(outPath);
  std::filesystem::remove(outPath);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

TEST_F(LiveWithJack, AChangeMadeInTheEditorIsThereAtTheNextStart)
{
  if (!Installed("/usr/bin/Xvfb") || !Installed("/usr/bin/xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  Xvfb display;
  ASSERT_FALSE(display.Display().empty()) << "Xvfb did not start";
  const std::vector<std::string> xEnv{"DISPLAY=" + display.Display(),
                                      // What the drawing libraries keep until the tool exits is not ours.
                                      "LSAN_OPTIONS=" TIDELARK_LSAN_OPTIONS};
  LiveTool tool(mServer->Name(), xEnv);
  tool.Start({"live", "--backend", "jack"});
  std::string window;
  for (int attempt = 0; attempt < 150 && window.empty(); ++attempt)
  {
    window = CaptureOn({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tidelark$"}, xEnv);
    window = window.substr(0, window.find('\n'));
    if (window.empty())
      std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(window.empty()) << "no editor window appeared\n" << tool.Err();
  // The power switch (425..477 x 375..427), then a few timer ticks.
  CaptureOn({"/usr/bin/xdotool", "mousemove", "--window", window, "451", "401", "click", "1"}, xEnv);
  std::this_thread::sleep_for(300ms);
  tool.Signal(SIGTERM);
  ASSERT_TRUE(tool.WaitForExit(kExitLimit));
  EXPECT_EQ(tool.ExitStatus(), 0) << tool.Err();
  ASSERT_EQ(ReadBytes(tool.StatePath()).size(), 368u);
  EXPECT_EQ(DoubleAt(ReadBytes(tool.StatePath()), kPower), 0.0);

  // The next start, without the editor, restores it (and saves it again).
  JackCapture observer(*mServer, 0);
  tool.Start({"live", "--backend", "jack", "--no-window"});
  ASSERT_FALSE(observer.WaitForOutputs("Tidelark", kStartLimit).empty()) << tool.Err();
  tool.Signal(SIGTERM);
  ASSERT_TRUE(tool.WaitForExit(kExitLimit));
  EXPECT_EQ(tool.ExitStatus(), 0) << tool.Err();
  EXPECT_EQ(DoubleAt(ReadBytes(tool.StatePath()), kPower), 0.0);
}

// No sound server at all: what the sound libraries say about it themselves reaches stderr only
// with --verbose; the tool's own answer is the same either way.
TEST(LiveWithoutServer, TheSoundLibrariesMessagesShowOnlyWhenAskedFor)
{
  LiveTool tool("tidelark-live-test-no-server", {"PULSE_SERVER=unix:/nonexistent/tidelark-test-pulse"});
  ASSERT_TRUE(tool.Run({"live", "--backend", "pulse", "--list-devices"}));
  EXPECT_EQ(tool.ExitStatus(), 0);
  EXPECT_EQ(tool.Out(), "audio devices (pulse):\n  ID  IN  OUT  RATES (Hz)                NAME\n  (none)\n");
  EXPECT_EQ(tool.Err(), "");

  ASSERT_TRUE(tool.Run({"live", "--backend", "pulse", "--list-devices", "--verbose"}));
  EXPECT_EQ(tool.ExitStatus(), 0);
  EXPECT_NE(tool.Err().find("pa_context_connect() failed"), std::string::npos) << tool.Err();

  ASSERT_TRUE(tool.Run({"live", "--backend", "pulse", "--no-window"}));
  EXPECT_EQ(tool.ExitStatus(), 1);
  EXPECT_EQ(tool.Err(), "tidelark live: no audio device found (pulse)\n");
}
} // namespace
