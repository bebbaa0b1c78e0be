// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 window under a private Xvfb server: xdotool clicks, drags, double-clicks and types into
// a window and the controls' parameters follow; the keyboard moves the focus ring and steps the
// focused control; layouts, dead keys and compose type through the input method; Control+Q and
// Control+W close a window that asks for it; the corner resizer resizes the real window; the
// window embeds into a parent and notices when the parent goes; Xft.dpi sets the screen scale.
// Skipped when Xvfb or xdotool is not installed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/controls/IBKnobControl.h"
#include "framework/graphics/controls/IBSwitchControl.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/IEditableTextControl.h"
#include "framework/graphics/x11/IGraphicsX11Window.h"
#include "framework/graphics/x11/X11Keys.h"
#include "framework/graphics/x11/XScreenScale.h"
#include "framework/graphics/drawing/BitmapImage.h"
#include "tests/framework/graphics/GraphicsFixture.h"
#include "tests/support/TypingKeymap.h"
#include "tests/support/Xvfb.h"

// Xlib after the test headers: its macros (None, Bool) clash with names inside them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

TEST(XScreenScale, XftDpiOverNinetySixWithFallbackToOne)
{
  const std::pair<const char*, float> rows[] = {
    {"Xft.dpi:\t96\n", 1.f},
    {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5f},
    {"Xft.dpi: 192.0", 2.f},
    {"", 1.f},
    {"Xft.dpi:\tlots\n", 1.f},
    {"Xft.dpi:\t0\n", 1.f},
    {"Xft.dpi:\t-96\n", 1.f},
    {"Xft.dpi:\t1e300\n", 1.f},
    {"Xft.dpis:\t192\n", 1.f},
  };
  for (auto [resources, scale] : rows)
    EXPECT_FLOAT_EQ(ScreenScaleFromXResources(resources), scale) << resources;
}

TEST(X11Keys, TypedTextGivesOnePressPerCharacterAndKeysKeepTheirMeaning)
{
  struct Case
  {
    unsigned long keysym;
    unsigned int state;
    const char* text; // what the input method typed
    std::vector<std::string> presses; // "VK:text" each
  };
  const Case cases[] = {
    {XK_EuroSign, 0, "€", {"0:€"}},
    {NoSymbol, 0, "é", {"0:é"}},                // a finished compose sequence
    {NoSymbol, 0, "ab", {"0:a", "0:b"}},
    {XK_Return, 0, "\r", {"13:"}},
    {XK_a, ControlMask, "\x01", {"0:a"}},       // shortcuts see the letter
    {XK_eacute, 0, "", {"0:é"}},                // no input method: the keysym's own text
    {XK_F1, 0, "", {"0:"}},
    {XK_ISO_Left_Tab, ShiftMask, "", {"9:"}},    // Shift+Tab
    {XK_space, 0, " ", {"32: "}},               // a key for a focused control, and text in an entry
    {XK_Prior, 0, "", {"33:"}},
    {XK_KP_Next, 0, "", {"34:"}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> presses;
    for (const IKeyPress& key : KeyPressesFromLookup(c.keysym, c.state, c.text))
      presses.push_back(std::to_string(key.VK) + ":" + key.utf8);
    EXPECT_EQ(presses, c.presses) << "keysym " << c.keysym << ", text \"" << c.text << "\"";
  }
}

namespace
{
IBitmap TwoFrames()
{
  std::string error;
  auto bytes = MakePNG(20, 40, [](int, int y) { return y < 20 ? COLOR_BLUE : COLOR_RED; });
  return IBitmap(BitmapImage::DecodePNG(bytes, error), 2, false, 2, "switch");
}
} // namespace

class X11Window : public GraphicsFixture
{
protected:
  void SetUp() override
  {
    if (!Installed("/usr/bin/Xvfb") || !Installed("/usr/bin/xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    server = std::make_unique<Xvfb>();
    if (server->Display().empty())
      GTEST_SKIP() << "Xvfb did not start";
    g->SetClock(nullptr); // real time: the window's animations and double clicks run on the clock
  }

  std::unique_ptr<IGraphicsX11Window> OpenWindow(unsigned long parent = 0)
  {
    std::string error;
    auto window = IGraphicsX11Window::Open(*g, server->Display().c_str(), parent, "Test", error);
    EXPECT_NE(window, nullptr) << error;
    if (window)
      Pump(*window, 100);
    return window;
  }
  static void Pump(IGraphicsX11Window& window, int ms)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && window.Step())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Runs xdotool with the arguments, stepping the window until it is done.
  void XDo(IGraphicsX11Window& window, std::vector<std::string> args)
  {
    args.insert(args.begin(), "/usr/bin/xdotool");
    std::string displayVar = "DISPLAY=";
    displayVar += server->Display();
    ::putenv(const_cast<char*>(displayVar.c_str()));
    const pid_t pid = Spawn(args);
    ::unsetenv("DISPLAY");
    ASSERT_GT(pid, 0);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0)
    {
      window.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Pump(window, 150);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> At(IGraphicsX11Window& window, int x, int y)
  {
    return {"mousemove", "--window", std::to_string(window.WindowId()), std::to_string(x), std::to_string(y)};
  }
  static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
  {
    std::vector<std::string> all;
    for (const auto& p : parts)
      all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  std::unique_ptr<Xvfb> server;
};

TEST_F(X11Window, ClicksDragsAndTypingReachTheControls)
{
  Attach(new IBSwitchControl(10, 10, TwoFrames(), kTestSwitch));
  Attach(new IBKnobControl(IRECT(60, 20, 100, 60), IBitmap(), kTestGain));
  Attach(new ICaptionControl(IRECT(110, 20, 170, 40), kTestGain));
  plug.SendCurrentParamValuesFromDelegate();
  auto window = OpenWindow();
  ASSERT_NE(window, nullptr);
  int ticks = 0;
  window->SetTimerFunction([&] { ++ticks; }, 20);

  XDo(*window, Join({At(*window, 15, 15), {"click", "1"}}));
  EXPECT_EQ(Value(kTestSwitch), 1);
  // What the window shows is the backing store: the switch's second frame is red on screen.
  {
    Display* d = XOpenDisplay(server->Display().c_str());
    XImage* image = XGetImage(d, window->WindowId(), 15, 15, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFF0000u);
    XDestroyImage(image);
    XCloseDisplay(d);
  }

  XDo(*window, Join({At(*window, 80, 50), {"mousedown", "1"}, At(*window, 80, 40), At(*window, 80, 30), {"mouseup", "1"}}));
  EXPECT_NEAR(Value(kTestGain), 4.5, 1e-9); // 20 points up over 4 x 40: an eighth of 36 dB

  XDo(*window, Join({At(*window, 80, 40), {"click", "--repeat", "2", "--delay", "60", "1"}}));
  EXPECT_EQ(Value(kTestGain), 0.0); // double click: the default

  XDo(*window, Join({At(*window, 140, 30), {"click", "1"}}));
  ASSERT_TRUE(g->IsTextEntryOpen());
  XDo(*window, {"key", "--window", std::to_string(window->WindowId()), "minus", "6", "Return"});
  EXPECT_EQ(Value(kTestGain), -6.0);
  EXPECT_GT(ticks, 5);
}

TEST_F(X11Window, TheKeyboardMovesTheFocusAndStepsTheFocusedControl)
{
  Attach(new IBSwitchControl(10, 10, TwoFrames(), kTestSwitch));
  Attach(new IBKnobControl(IRECT(60, 20, 100, 60), IBitmap(), kTestGain));
  Attach(new ICaptionControl(IRECT(110, 20, 170, 40), kTestGain));
  plug.SendCurrentParamValuesFromDelegate();
  g->SetFocusRingStyle(IColor(255, 0, 255, 0), 2.f, 2.f);
  auto window = OpenWindow();
  ASSERT_NE(window, nullptr);
  const std::string id = std::to_string(window->WindowId());

  XDo(*window, Join({At(*window, 190, 90), {"key", "--delay", "30", "Tab", "space", "Tab", "Up", "Prior"}}));
  EXPECT_EQ(Value(kTestSwitch), 1);
  EXPECT_NEAR(Value(kTestGain), 4.0, 1e-9); // 0.36 dB onto 0.4, then 3.6 dB more
  // The ring on screen: a green circle round the knob, its line 1 to 3 points above the knob.
  {
    Display* d = XOpenDisplay(server->Display().c_str());
    XImage* image = XGetImage(d, window->WindowId(), 80, 17, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0x00FF00u);
    XDestroyImage(image);
    XCloseDisplay(d);
  }
  // Shift+Tab comes as ISO_Left_Tab; Page Down on the keypad; Return opens the caption's entry.
  XDo(*window,
      {"key", "--delay", "30", "shift+Tab", "space", "Tab", "Tab", "KP_Next", "Return", "minus", "6", "Return"});
  EXPECT_EQ(Value(kTestSwitch), 0);
  EXPECT_NEAR(Value(kTestGain), -6.0, 1e-9);
  EXPECT_FALSE(g->IsTextEntryOpen());
  XDo(*window, {"key", "Escape"});
  EXPECT_EQ(g->GetFocusedControl(), nullptr);
}

TEST_F(X11Window, LayoutsDeadKeysAndComposeTypeThroughTheInputMethodInAnyProgramLocale)
{
  ASSERT_TRUE(LoadTypingKeymap(server->Display(), testing::TempDir() + "x11-window-keymap.xkb"));
  auto* field = Attach(new IEditableTextControl(IRECT(10, 10, 190, 40), "name"));
  // A program that never chose a locale ("C"), and one that chose a UTF-8 one: the window opens
  // its input method in either and leaves the program's locale as it found it.
  for (const char* locale : {"C", "C.UTF-8"})
  {
    SCOPED_TRACE(locale);
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->HasInputMethod());
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);

    XDo(*window, Join({At(*window, 100, 25), {"click", "1"}}));
    ASSERT_TRUE(g->IsTextEntryOpen());
    // Keys 1 to 3, the dead acute then "e", compose "o" "c", and a plain "x".
    XDo(*window, {"key", "--delay", "30", "EuroSign", "Cyrillic_zhe", "Greek_lamda", "dead_acute", "e", "Multi_key",
                  "o", "c", "x", "Return"});
    EXPECT_EQ(field->GetStr(), "€жλé©x");
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST_F(X11Window, ControlQAndControlWCloseOnlyAWindowThatAsksForThem)
{
  struct Case
  {
    const char* keys;
    bool shortcuts; // the program's own top-level window
    bool closes;
  };
  const Case cases[] = {
    {"ctrl+q", true, true},
    {"ctrl+w", true, true},
    {"ctrl+q", false, false}, // an editor in a host's window
    {"q", true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.keys) + (c.shortcuts ? " with" : " without") + " the shortcuts");
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->SetCloseShortcuts(c.shortcuts);
    XDo(*window, Join({At(*window, 100, 50), {"key", c.keys}}));
    EXPECT_EQ(window->IsOpen(), !c.closes);
    EXPECT_EQ(window->Step(), !c.closes);
  }
}

TEST_F(X11Window, TheCornerResizerResizesTheRealWindow)
{
  g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_GRAY, COLOR_GRAY, COLOR_GRAY, 20.f);
  auto window = OpenWindow();
  ASSERT_NE(window, nullptr);
  XDo(*window, Join({At(*window, 190, 90), {"mousedown", "1"}, At(*window, 285, 135), At(*window, 380, 180), {"mouseup", "1"}}));
  EXPECT_NEAR(g->GetDrawScale(), 2.f, 1e-5);
  Display* d = XOpenDisplay(server->Display().c_str());
  XWindowAttributes attributes;
  XGetWindowAttributes(d, window->WindowId(), &attributes);
  EXPECT_EQ(attributes.width, 400);
  EXPECT_EQ(attributes.height, 200);
  XCloseDisplay(d);
}

TEST_F(X11Window, EmbedsIntoAParentAndStopsWhenTheParentGoes)
{
  Display* d = XOpenDisplay(server->Display().c_str());
  ASSERT_NE(d, nullptr);
  const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 300, 200, 0, 0, 0);
  XMapWindow(d, parent);
  XSync(d, False);
  auto window = OpenWindow(parent);
  ASSERT_NE(window, nullptr);
  Window root = 0;
  Window reportedParent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  XQueryTree(d, window->WindowId(), &root, &reportedParent, &children, &n);
  if (children)
    XFree(children);
  EXPECT_EQ(reportedParent, parent);
  XDestroyWindow(d, parent);
  XSync(d, False);
  Pump(*window, 200);
  EXPECT_FALSE(window->Step());
  window.reset(); // closing after the parent took the window along reports no error
  XCloseDisplay(d);

  std::string error;
  EXPECT_EQ(IGraphicsX11Window::Open(*g, server->Display().c_str(), 0x7FFFFF, "", error), nullptr);
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_EQ(IGraphicsX11Window::Open(*g, ":9999", 0, "", error), nullptr);
}

TEST_F(X11Window, XftDpiSetsTheScreenScale)
{
  Display* d = XOpenDisplay(server->Display().c_str());
  ASSERT_NE(d, nullptr);
  const char resources[] = "Xft.dpi:\t144\n";
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources), sizeof(resources) - 1);
  XSync(d, False);
  auto window = OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(window->GetScreenScale(), 1.5f);
  XWindowAttributes attributes;
  XGetWindowAttributes(d, window->WindowId(), &attributes);
  EXPECT_EQ(attributes.width, 300);
  EXPECT_EQ(attributes.height, 150);
  XCloseDisplay(d);
}
