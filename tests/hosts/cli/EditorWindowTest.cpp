// tidelark editor in a real X11 window on a private Xvfb server, driven by xdotool: a click on the
// power switch, a drag on a large knob and a drag of the corner resizer reach the instance, whose
// state the command writes when it is asked to stop. Skipped when Xvfb or xdotool is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/Parameters.h"
#include "tests/hosts/cli/CliRunner.h"
#include "tests/hosts/cli/StateBytes.h"
#include "tests/support/Xvfb.h"

namespace {

class EditorWindow : public testing::Test
{
protected:
  void SetUp() override
  {
    if (!Installed("/usr/bin/Xvfb") || !Installed("/usr/bin/xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    mServer = std::make_unique<Xvfb>();
    if (mServer->Display().empty())
      GTEST_SKIP() << "Xvfb did not start";
    mDisplayVar = "DISPLAY=";
    mDisplayVar += mServer->Display();
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "LSAN_OPTIONS=", 13) != 0)
        mEnv.push_back(*e);
    mEnv.push_back(mDisplayVar.data());
    // Under the address sanitizer: what libcairo keeps for the display until the tool exits is not ours.
    mEnv.push_back(mLsanOptions.data());
    mEnv.push_back(nullptr);
  }
  void TearDown() override
  {
    if (mTool > 0)
    {
      ::kill(mTool, SIGKILL);
      ::waitpid(mTool, nullptr, 0);
    }
  }

  // Runs xdotool with the arguments on the private display; its exit status.
  int XDoTool(const std::vector<std::string>& args)
  {
    std::vector<std::string> command{"/usr/bin/xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command, nullptr, mEnv.data());
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The Tidelark window's id, once it is mapped.
  std::string WaitForWindow()
  {
    for (int attempt = 0; attempt < 100; ++attempt)
    {
      const std::string out = Capture({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tidelark$"});
      if (!out.empty())
        return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  std::string Capture(const std::vector<std::string>& args)
  {
    int fds[2];
    if (::pipe(fds) != 0)
      return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn(args, &actions, mEnv.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
  }

  std::unique_ptr<Xvfb> mServer;
  std::string mDisplayVar;
  std::string mLsanOptions = "LSAN_OPTIONS=suppressions=" TIDELARK_SOURCE_DIR "/tests/support/lsan-third-party.supp";
  std::vector<char*> mEnv;
  pid_t mTool = -1;
};

TEST_F(EditorWindow, ClicksAndDragsReachTheInstanceAndItsStateIsSavedOnStop)
{
  CliRunner cli;
  const std::string state = cli.Path("edited.tlk");
  mTool = Spawn({TIDELARK_CLI, "editor", "--save-state", state}, nullptr, mEnv.data());
  ASSERT_GT(mTool, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << "no editor window appeared";

  // The power switch (425..477 x 375..427), a drag up over "L Wet Gain"'s knob, and the corner
  // resizer from the bottom-right corner to half as large again.
  EXPECT_EQ(XDoTool({"mousemove", "--window", window, "451", "401", "click", "1"}), 0);
  EXPECT_EQ(XDoTool({"mousemove", "--window", window, "83", "100", "mousedown", "1", "mousemove", "--window", window,
                     "83", "80", "mousemove", "--window", window, "83", "60", "mouseup", "1"}),
            0);
  EXPECT_EQ(XDoTool({"mousemove", "--window", window, "889", "490", "mousedown", "1", "mousemove", "--window",
                     window, "1100", "610", "mousemove", "--window", window, "1339", "740", "mouseup", "1"}),
            0);
  // A few timer ticks for the scale to reach "Plugin Scale".
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  ASSERT_EQ(::kill(mTool, SIGTERM), 0);
  int status = -1;
  ::waitpid(mTool, &status, 0);
  mTool = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<uint8_t> bytes = ReadBytes(state);
  ASSERT_EQ(bytes.size(), 46u * 8u);
  EXPECT_EQ(DoubleAt(bytes, kPower), 0.0);
  EXPECT_GT(DoubleAt(bytes, kLWetGain), 0.5);
  EXPECT_GT(DoubleAt(bytes, kPluginScale), 1.3);
  EXPECT_LE(DoubleAt(bytes, kPluginScale), 2.0);
}

} // namespace
