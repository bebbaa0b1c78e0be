// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark editor in a real X11 window on a private Xvfb server, driven by xdotool: a click on the
// power switch, a drag on a large knob and a drag of the corner resizer reach the instance, whose
// state the command writes when a signal asks it to stop; the preset browser saves, shows and
// resets a user preset, seen in screenshots of its name button; double clicks open a text entry as
// one click does; other layouts, dead keys and compose type a preset name; Control+Q and Control+W
// close the window. Skipped when Xvfb, xdotool or ImageMagick is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/Parameters.h"
#include "tests/hosts/cli/CliRunner.h"
#include "tests/hosts/cli/StateBytes.h"
#include "tests/support/TypingKeymap.h"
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
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "LSAN_OPTIONS=", 13) != 0 &&
          std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*e, "PATH=", 5) != 0)
        mEnv.push_back(*e);
    mEnv.push_back(mDisplayVar.data());
    // The user preset files go to the scratch folder.
    mXdgVar = "XDG_DATA_HOME=" + mCli.Path("data");
    mEnv.push_back(mXdgVar.data());
    // The desktop's opener is a script that writes down the address it was given.
    const std::filesystem::path bin = mCli.Dir() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << mCli.Path("opened.txt") << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    mPathVar = "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    mEnv.push_back(mPathVar.data());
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

  // Moves the pointer into the window at (x, y), presses and releases the left button.
  void ClickAt(const std::string& window, int x, int y)
  {
    EXPECT_EQ(XDoTool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Keys to the window under the pointer (the server's focus follows it).
  void Keys(const std::vector<std::string>& keys)
  {
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), keys.begin(), keys.end());
    EXPECT_EQ(XDoTool(args), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The pixels of a rectangle of the window, as raw RGB bytes (empty when the capture failed).
  std::string Pixels(const std::string& window, int x, int y, int w, int h)
  {
    const std::string png = mCli.Path("crop.png");
    const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                 std::to_string(y);
    std::vector<std::string> import{"/usr/bin/import", "-window", window, "-crop", geometry, "+repage", png};
    const pid_t pid = Spawn(import, nullptr, mEnv.data());
    ::waitpid(pid, nullptr, 0);
    return Capture({"/usr/bin/convert", png, "-depth", "8", "rgb:-"});
  }

  // Opens the slot menu from the name button, takes the steps (keys) and chooses with Return,
  // waiting until the window shows the menu open and then closed again.
  void ChooseSlot(const std::string& window, const std::vector<std::string>& steps)
  {
    auto menuArea = [&] { return Pixels(window, 310, 28, 282, 40); };
    const std::string closed = menuArea();
    ClickAt(window, 450, 12);
    ASSERT_TRUE(WaitUntil([&] { return menuArea() != closed; })) << "the slot menu did not open";
    if (!steps.empty())
      Keys(steps);
    Keys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return menuArea() == closed; })) << "the slot menu did not close";
  }
  // Save icon, then slot 7 from the menu (seven steps down from slot 0): the name field shows.
  void ArmSlotSeven(const std::string& window)
  {
    ClickAt(window, 611, 12);
    ChooseSlot(window, std::vector<std::string>(7, "Down"));
  }
  // The stored name of slot 7's user preset, once its file exists ("(no file)" when none appeared).
  std::string SlotSevenName()
  {
    const std::filesystem::path file = mCli.Dir() / "data" / "Quillmere" / "Tidelark Presets" / "7 User Preset.json";
    if (!WaitUntil([&] { return std::filesystem::exists(file); }))
      return "(no file)";
    std::ifstream in(file);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    return document.is_object() && document.contains("PresetName") ? document["PresetName"].get<std::string>()
                                                                     : "(no name in the file)";
  }
  // Stops the tool with SIGTERM; true when it exited with status 0.
  bool Stop()
  {
    if (::kill(mTool, SIGTERM) != 0)
      return false;
    int status = -1;
    ::waitpid(mTool, &status, 0);
    mTool = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // Polls the condition until it holds, for at most 10 s.
  static bool WaitUntil(const std::function<bool()>& condition)
  {
    for (int attempt = 0; attempt < 100; ++attempt)
    {
      if (condition())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // What capture returns once two captures in a row agree (the window has finished drawing).
  static std::string Settled(const std::function<std::string()>& capture)
  {
    std::string last = capture();
    for (int attempt = 0; attempt < 50; ++attempt)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::string now = capture();
      if (now == last)
        return now;
      last = std::move(now);
    }
    return last;
  }

  CliRunner mCli;
  std::unique_ptr<Xvfb> mServer;
  std::string mDisplayVar;
  std::string mXdgVar;
  std::string mPathVar;
  std::string mLsanOptions = "LSAN_OPTIONS=" TIDELARK_LSAN_OPTIONS;
  std::vector<char*> mEnv;
  pid_t mTool = -1;
};

TEST_F(EditorWindow, ClicksAndDragsReachTheInstanceAndItsStateIsSavedOnStop)
{
  const std::string state = mCli.Path("edited.tlk");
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

TEST_F(EditorWindow, EveryStopSignalSavesTheState)
{
  // SIGTERM: the test above.
  for (const int signal : {SIGINT, SIGHUP})
  {
    SCOPED_TRACE(strsignal(signal));
    const std::string state = mCli.Path("stopped.state");
    std::filesystem::remove(state);
    mTool = Spawn({TIDELARK_CLI, "editor", "--set", "L Threshold=7", "--save-state", state}, nullptr, mEnv.data());
    ASSERT_GT(mTool, 0);
    ASSERT_FALSE(WaitForWindow().empty()) << "no editor window appeared";
    ASSERT_EQ(::kill(mTool, signal), 0);
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(mTool, &status, WNOHANG) == mTool; })) << "the editor did not stop";
    mTool = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<uint8_t> bytes = ReadBytes(state);
    ASSERT_EQ(bytes.size(), 46u * 8u);
    EXPECT_EQ(DoubleAt(bytes, kLThreshold), 7.0);
  }
}

TEST_F(EditorWindow, ThePresetBrowserSavesShowsAndResetsAUserPreset)
{
  if (!Installed("/usr/bin/import") || !Installed("/usr/bin/convert"))
    GTEST_SKIP() << "ImageMagick is not installed";
  mTool = Spawn({TIDELARK_CLI, "editor"}, nullptr, mEnv.data());
  ASSERT_GT(mTool, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << "no editor window appeared";

  // The name button's face (308..594 x 1..24) (ChooseSlot watches the place below it where the
  // slot menu opens); the arrows and the two icons. The text buttons act when their 100 ms splash
  // ends, the icons on the press; every step waits until the window shows its effect, however
  // slow the tool runs.
  auto name = [&] { return Pixels(window, 310, 3, 282, 20); };
  // The text entry is drawn on white; the name button on the dark bar has no white at all.
  auto entryShown = [](const std::string& rgb) {
    int white = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      white += rgb[i] == '\xff' && rgb[i + 1] == '\xff' && rgb[i + 2] == '\xff';
    return white > 100;
  };
  const std::filesystem::path file = mCli.Dir() / "data" / "Quillmere" / "Tidelark Presets" / "7 User Preset.json";
  // The menu highlights the current slot, so from slot 0 seven steps down reach slot 7.
  const std::vector<std::string> down7(7, "Down");
  auto chooseSlot = [&](const std::vector<std::string>& steps) { ChooseSlot(window, steps); };

  ASSERT_TRUE(WaitUntil([&] { return !name().empty(); })) << "no screenshot";
  const std::string choose = name();
  ClickAt(window, 611, 12); // save icon: the prompt
  ASSERT_TRUE(WaitUntil([&] { return name() != choose; }));
  const std::string prompt = name();
  chooseSlot(down7); // slot 7: the name field over the name button
  ASSERT_TRUE(WaitUntil([&] { return name() != prompt; }));
  ClickAt(window, 450, 12); // into the field: the text entry, the prompt selected
  ASSERT_TRUE(WaitUntil([&] { return entryShown(name()); })) << "the text entry did not open";
  EXPECT_EQ(XDoTool({"type", "--delay", "30", "Tide Seven"}), 0);
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); })) << "nothing was saved";
  ASSERT_TRUE(WaitUntil([&] { return !entryShown(name()); })) << "the text entry stayed open";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(R"("PresetName":"Tide Seven")"), std::string::npos) << text.str();
  const std::string saved = Settled(name);
  EXPECT_NE(saved, choose);

  // Slot 7 from the menu, a step away to slot 8 and back: the stored name shows again.
  chooseSlot(down7);
  EXPECT_TRUE(WaitUntil([&] { return name() == saved; })) << "slot 7 does not show its name";
  ClickAt(window, 287, 12);
  EXPECT_TRUE(WaitUntil([&] { return name() != saved; })) << "slot 8 shows slot 7's name";
  ClickAt(window, 262, 12);
  EXPECT_TRUE(WaitUntil([&] { return name() == saved; })) << "back on slot 7, its name is not shown";

  // Reset: the delete icon, then slot 7 (the current one, highlighted) from the menu.
  ClickAt(window, 633, 12);
  ASSERT_TRUE(WaitUntil([&] { return name() != saved; }));
  chooseSlot({});
  EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(file); })) << "the reset left the file";
  EXPECT_NE(Settled(name), saved);

  ASSERT_EQ(::kill(mTool, SIGTERM), 0);
  int status = -1;
  ::waitpid(mTool, &status, 0);
  mTool = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(EditorWindow, TheInformationMenuOpensTheManualInstalledBesideTheTool)
{
  mTool = Spawn({TIDELARK_CLI, "editor"}, nullptr, mEnv.data());
  ASSERT_GT(mTool, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << "no editor window appeared";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // The (i) button; the menu opens at once with nothing highlighted: the third entry is "Manual".
  ClickAt(window, 14, 12);
  Keys({"Down", "Down", "Down", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(mCli.Path("opened.txt")); })) << "nothing was opened";

  const std::filesystem::path manual = std::filesystem::path(TIDELARK_CLI).parent_path() / "docs" / "manual.html";
  const std::string expected =
    std::filesystem::is_regular_file(manual) ? "file://" + std::filesystem::canonical(manual).string() : "https://www.quillmere.com/tidelark/manual.html";
  std::ifstream in(mCli.Path("opened.txt"));
  std::string opened;
  std::getline(in, opened);
  EXPECT_EQ(opened, expected);

  ASSERT_EQ(::kill(mTool, SIGTERM), 0);
  int status = -1;
  ::waitpid(mTool, &status, 0);
  mTool = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

namespace {

TEST_F(EditorWindow, ADoubleClickOpensTheEntryWithItsTextSelectedAsOneClickDoes)
{
  const std::string state = mCli.Path("edited.tlk");
  mTool = Spawn({TIDELARK_CLI, "editor", "--save-state", state}, nullptr, mEnv.data());
  ASSERT_GT(mTool, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << "no editor window appeared";

  // "L Threshold"'s caption (136..180 x 258..273): a double click, a value, Return.
  EXPECT_EQ(XDoTool({"mousemove", "--window", window, "158", "265", "click", "--repeat", "2", "--delay", "80", "1"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Keys({"minus", "2", "0", "Return"});
  // The name field: a double click, a name, Return.
  ArmSlotSeven(window);
  EXPECT_EQ(XDoTool({"mousemove", "--window", window, "450", "12", "click", "--repeat", "2", "--delay", "80", "1"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Keys({"Z", "q", "Return"});
  EXPECT_EQ(SlotSevenName(), "Zq");

  ASSERT_TRUE(Stop());
  const std::vector<uint8_t> bytes = ReadBytes(state);
  ASSERT_EQ(bytes.size(), 46u * 8u);
  EXPECT_EQ(DoubleAt(bytes, kLThreshold), 20.0); // shown as "-20.0 dB"
}

TEST_F(EditorWindow, OtherLayoutsDeadKeysAndComposeTypeAPresetNameInUtf8)
{
  ASSERT_TRUE(LoadTypingKeymap(mServer->Display(), mCli.Path("keymap.xkb"))) << "xkbcomp could not load the keymap";
  mTool = Spawn({TIDELARK_CLI, "editor"}, nullptr, mEnv.data());
  ASSERT_GT(mTool, 0);
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << "no editor window appeared";

  ArmSlotSeven(window);
  ClickAt(window, 450, 12);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // "€", "ж" and "λ" on keys of their own, a dead acute before "e", compose "o" "c".
  Keys({"EuroSign", "Cyrillic_zhe", "Greek_lamda", "dead_acute", "e", "Multi_key", "o", "c", "x", "Return"});
  EXPECT_EQ(SlotSevenName(), "\u20ac\u0436\u03bb\u00e9\u00a9x");
  EXPECT_TRUE(Stop());
}

TEST_F(EditorWindow, ControlQAndControlWCloseTheWindowAndTheToolSavesItsState)
{
  for (const char* keys : {"ctrl+q", "ctrl+w"})
  {
    SCOPED_TRACE(keys);
    const std::string state = mCli.Path(std::string("closed-") + keys + ".tlk");
    mTool = Spawn({TIDELARK_CLI, "editor", "--save-state", state}, nullptr, mEnv.data());
    ASSERT_GT(mTool, 0);
    const std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty()) << "no editor window appeared";
    ClickAt(window, 451, 401); // the power switch: off
    EXPECT_EQ(XDoTool({"mousemove", "--window", window, "450", "300", "key", keys}), 0);
    int status = -1;
    EXPECT_TRUE(WaitUntil([&] { return ::waitpid(mTool, &status, WNOHANG) == mTool; })) << "the window stayed open";
    mTool = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<uint8_t> bytes = ReadBytes(state);
    ASSERT_EQ(bytes.size(), 46u * 8u);
    EXPECT_EQ(DoubleAt(bytes, kPower), 0.0);
  }
}

} // namespace
