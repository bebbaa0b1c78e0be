// SPDX-License-Identifier: GPL-3.0-or-later
// Tidelark.clap's editor as a CLAP host shows it: the test host makes a parent window on a private
// Xvfb server, calls the gui extension in the order hosts do (is_api_supported, create, set_scale,
// can_resize, get_size, set_parent, show) and runs its loop on the timer and the X connection's
// descriptor that the plug-in registered; xdotool drags a knob, handled through the descriptor
// alone. Skipped when Xvfb or xdotool is missing.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/Parameters.h"
#include "tests/hosts/clap/ClapHost.h"
#include "tests/support/HostParentWindow.h"

namespace
{
const std::string kPluginPath = std::string(TIDELARK_CLAP_PATH) + "/Tidelark.clap";
constexpr uint32_t kWidth = 899;
constexpr uint32_t kHeight = 500;

int gXErrors = 0;
int RecordingErrorHandler(Display*, XErrorEvent*)
{
  ++gXErrors;
  return 0;
}

class ClapEditor : public testing::Test
{
protected:
  static void SetUpTestSuite() { sModule = new ClapModule(kPluginPath); }
  // The library stays loaded until the process ends, as in most hosts: the leak checker of the
  // sanitizer build then still finds the drawing libraries' per-display allocations by name.

  void SetUp() override
  {
    ASSERT_NE(sModule->Entry(), nullptr) << sModule->Error();
    gXErrors = 0;
    XSetErrorHandler(RecordingErrorHandler);
    if (const std::string whyNot = mHostWindow.Open(true); !whyNot.empty())
      GTEST_SKIP() << whyNot;
    mDisplay = mHostWindow.Connection();
    mParent = mHostWindow.Parent();
    mInstance = std::make_unique<ClapInstance>(*sModule->Entry());
    ASSERT_NE(mInstance->Plugin(), nullptr);
    ASSERT_NE(mInstance->Gui(), nullptr);
  }

  void TearDown() override
  {
    mInstance.reset();
    mHostWindow.Close();
    EXPECT_EQ(XSetErrorHandler(nullptr), &RecordingErrorHandler);
    EXPECT_EQ(gXErrors, 0);
  }

  const clap_plugin_t* Plugin() const { return mInstance->Plugin(); }
  const clap_plugin_gui_t& Gui() const { return *mInstance->Gui(); }

  // The host's side of opening the editor, in the order hosts call.
  void Open()
  {
    ASSERT_TRUE(Gui().is_api_supported(Plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(Gui().create(Plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(Gui().set_scale(Plugin(), 2.0)); // the editor reads the screen's scale itself
    EXPECT_TRUE(Gui().can_resize(Plugin()));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(Gui().get_size(Plugin(), &w, &h));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = mParent;
    ASSERT_TRUE(Gui().set_parent(Plugin(), &window));
    ASSERT_TRUE(Gui().show(Plugin()));
    EXPECT_EQ(mInstance->TimerCount(), 1u);
    EXPECT_EQ(mInstance->FdCount(), 1u); // the editor's X connection
  }

  // The host's loop for ms milliseconds: its timers unless mTimersOff, and the descriptors.
  void RunLoop(int ms) { mInstance->RunLoop(ms, !mTimersOff); }

  // The editor window's map state once it is `wanted` (the plug-in's requests reach the server on
  // their own connection), or what it is after a second.
  int MapStateOnceItIs(int wanted)
  {
    XWindowAttributes attributes{};
    for (int i = 0; i < 100 && attributes.map_state != wanted; ++i)
    {
      RunLoop(10);
      if (!XGetWindowAttributes(mDisplay, EditorWindow(), &attributes))
        return -1;
    }
    return attributes.map_state;
  }

  // The parent's child windows.
  std::vector<Window> Children() const
  {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<Window> found;
    if (XQueryTree(mDisplay, mParent, &root, &parent, &children, &n))
      found.assign(children, children + n);
    if (children)
      XFree(children);
    return found;
  }

  Window EditorWindow() const
  {
    const std::vector<Window> children = Children();
    return children.size() == 1 ? children[0] : 0;
  }

  std::vector<unsigned long> Pixels(int x, int y, int w, int h) const
  {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(mDisplay, EditorWindow(), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (!image)
      return pixels;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        pixels.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  }

  // Runs xdotool on the editor's window, running the host's loop until it is done.
  void XDo(std::vector<std::string> args)
  {
    args.insert(args.begin(), "/usr/bin/xdotool");
    const pid_t pid = Spawn(args);
    ASSERT_GT(pid, 0);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0)
      RunLoop(5);
    RunLoop(100);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> At(int x, int y) const
  {
    return {"mousemove", "--window", std::to_string(EditorWindow()), std::to_string(x), std::to_string(y)};
  }

  static inline ClapModule* sModule = nullptr;
  HostParentWindow mHostWindow;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  std::unique_ptr<ClapInstance> mInstance;
  bool mTimersOff = false;
};

TEST_F(ClapEditor, OffersOnlyAnEmbeddedX11Window)
{
  EXPECT_TRUE(Gui().is_api_supported(Plugin(), CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(Gui().is_api_supported(Plugin(), CLAP_WINDOW_API_X11, true));
  EXPECT_FALSE(Gui().is_api_supported(Plugin(), CLAP_WINDOW_API_WAYLAND, false));
  EXPECT_FALSE(Gui().is_api_supported(Plugin(), nullptr, false));
  EXPECT_FALSE(Gui().create(Plugin(), CLAP_WINDOW_API_X11, true));
  EXPECT_EQ(mInstance->TimerCount(), 0u);
  uint32_t w = 0, h = 0;
  EXPECT_FALSE(Gui().get_size(Plugin(), &w, &h)); // nothing created
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(Gui().get_preferred_api(Plugin(), &api, &floating));
  EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
  EXPECT_FALSE(floating);
}

// Opened and closed 50 times: the editor is a mapped child of the host's window at the size it
// reported; sizes the host asks for keep the editor's aspect within its scale limits (0.5 to 4),
// and the scale is stored in "Plugin Scale" (1 to 2) on the next tick; hide unmaps the window and
// show maps it again; destroy takes the window, the timer and the watched descriptor away.
TEST_F(ClapEditor, EmbedsResizesAndClosesManyTimes)
{
  struct SizeCase
  {
    uint32_t askW, askH;  // what the host's drag asks for
    uint32_t w, h;        // adjusted
    double storedScale;   // "Plugin Scale" afterwards
    double tolerance;     // within the half point of width the scale may add
  };
  constexpr double kHalfPoint = 0.5 / kWidth + 1e-6; // and the float the scale is kept in
  const SizeCase kSizes[] = {
    {1000, 1000, 1000, 556, 1000.0 / kWidth, kHalfPoint},
    {2000, 600, 1079, 600, 1079.0 / kWidth, kHalfPoint}, // the height limits
    {1078, 599, 1078, 599, 1078.0 / kWidth, kHalfPoint}, // an adjusted size is kept
    {100, 100, 449, 250, 1.0, 0.0},     // the smallest scale, 0.5; stored as the parameter's least
    {9000, 9000, 3596, 2000, 2.0, 0.0}, // the largest, 4; stored as the parameter's greatest
    {1798, 1000, 1798, 1000, 2.0, 0.0},
    {kWidth, kHeight, kWidth, kHeight, 1.0, 0.0},
  };
  for (int cycle = 0; cycle < 50; ++cycle)
  {
    SCOPED_TRACE(cycle);
    Open();
    RunLoop(40);
    const Window editor = EditorWindow();
    ASSERT_NE(editor, 0u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, editor, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, static_cast<int>(kWidth));
    EXPECT_EQ(attributes.height, static_cast<int>(kHeight));

    if (cycle % 10 == 0)
    {
      clap_gui_resize_hints_t hints{};
      ASSERT_TRUE(Gui().get_resize_hints(Plugin(), &hints));
      EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically && hints.preserve_aspect_ratio);
      EXPECT_EQ(hints.aspect_ratio_width * kHeight, hints.aspect_ratio_height * kWidth);
      for (const SizeCase& c : kSizes)
      {
        SCOPED_TRACE(std::to_string(c.askW) + " x " + std::to_string(c.askH));
        uint32_t w = c.askW, h = c.askH;
        ASSERT_TRUE(Gui().adjust_size(Plugin(), &w, &h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        ASSERT_TRUE(Gui().set_size(Plugin(), w, h));
        RunLoop(40);
        uint32_t gotW = 0, gotH = 0;
        ASSERT_TRUE(Gui().get_size(Plugin(), &gotW, &gotH));
        EXPECT_EQ(gotW, c.w);
        EXPECT_EQ(gotH, c.h);
        ASSERT_TRUE(XGetWindowAttributes(mDisplay, editor, &attributes));
        EXPECT_EQ(attributes.width, static_cast<int>(c.w));
        EXPECT_EQ(attributes.height, static_cast<int>(c.h));
        EXPECT_NEAR(mInstance->Value(kPluginScale), c.storedScale, c.tolerance);
      }
      // The host set those sizes itself: it was not asked to resize.
      EXPECT_EQ(mInstance->RequestedWidth(), 0u);
    }

    for (const bool shown : {false, true, false})
    {
      ASSERT_TRUE(shown ? Gui().show(Plugin()) : Gui().hide(Plugin()));
      EXPECT_EQ(MapStateOnceItIs(shown ? IsViewable : IsUnmapped), shown ? IsViewable : IsUnmapped);
    }
    Gui().destroy(Plugin());
    XSync(mDisplay, False);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(mInstance->TimerCount(), 0u);
    EXPECT_EQ(mInstance->FdCount(), 0u);
  }
}

// A drag on the left threshold knob reaches the host as a gesture begin, values and a gesture
// end, through the flush the plug-in asked for; the last value is the instance's. The host's
// timer stands still meanwhile: the editor handles the pointer's events when its descriptor is
// readable.
TEST_F(ClapEditor, KnobDragReachesTheHostAsOneGesture)
{
  Open();
  RunLoop(100);
  mTimersOff = true;
  const double before = mInstance->Value(kLThreshold);
  const int flushesBefore = mInstance->FlushRequests();
  // The knob's face spans 107..207 x 170..270.
  auto drag = At(157, 220);
  for (const auto& part : {std::vector<std::string>{"mousedown", "1"}, At(157, 200), At(157, 180),
                           std::vector<std::string>{"mouseup", "1"}})
    drag.insert(drag.end(), part.begin(), part.end());
  XDo(drag);
  EXPECT_GT(mInstance->FlushRequests(), flushesBefore);
  mInstance->Flush({});
  const std::vector<ClapSentEvent>& sent = mInstance->AllSentEvents();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(sent.front().id, static_cast<clap_id>(kLThreshold));
  EXPECT_EQ(sent.back().type, CLAP_EVENT_PARAM_GESTURE_END);
  EXPECT_EQ(sent.back().id, static_cast<clap_id>(kLThreshold));
  double last = before;
  int values = 0;
  for (size_t i = 1; i + 1 < sent.size(); ++i)
  {
    EXPECT_EQ(sent[i].type, CLAP_EVENT_PARAM_VALUE);
    if (sent[i].id == static_cast<clap_id>(kLThreshold))
    {
      last = sent[i].value;
      ++values;
    }
  }
  EXPECT_GT(values, 0);
  EXPECT_NE(last, before);
  EXPECT_EQ(last, mInstance->Value(kLThreshold));
  // Heard once: the next flush sends nothing.
  mInstance->Flush({});
  EXPECT_TRUE(mInstance->AllSentEvents().empty());
  Gui().destroy(Plugin());
}

// A drag on the editor's own corner resizer asks the host for the editor's new size, which keeps
// the editor's aspect and is the size the editor then reports.
TEST_F(ClapEditor, CornerResizerAsksTheHostForTheNewSize)
{
  Open();
  RunLoop(100);
  auto drag = At(890, 490);
  for (const auto& part : {std::vector<std::string>{"mousedown", "1"}, At(980, 540), At(1068, 594),
                           std::vector<std::string>{"mouseup", "1"}})
    drag.insert(drag.end(), part.begin(), part.end());
  XDo(drag);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(Gui().get_size(Plugin(), &w, &h));
  EXPECT_GT(w, kWidth);
  EXPECT_EQ(mInstance->RequestedWidth(), w);
  EXPECT_EQ(mInstance->RequestedHeight(), h);
  EXPECT_NEAR(static_cast<double>(h) / w, static_cast<double>(kHeight) / kWidth, 2.0 / w);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, EditorWindow(), &attributes));
  EXPECT_EQ(attributes.width, static_cast<int>(w));
  Gui().destroy(Plugin());
}

// A value the host sets reaches the open editor on the next ticks: the knob redraws. An instance
// destroyed with its editor open takes the editor's window away.
TEST_F(ClapEditor, HostValuesReachTheEditor)
{
  Open();
  RunLoop(150);
  const std::vector<unsigned long> before = Pixels(99, 156, 122, 128);
  ASSERT_FALSE(before.empty());
  mInstance->Flush({{0, static_cast<clap_id>(kLThreshold), 20.0}});
  RunLoop(150);
  EXPECT_NE(Pixels(99, 156, 122, 128), before);
  // The host destroys the instance with the editor open: the window goes with it.
  mInstance.reset();
  XSync(mDisplay, False);
  EXPECT_TRUE(Children().empty());
}
} // namespace
