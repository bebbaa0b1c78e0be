// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as the bundle's VST3 view in a host window of the test's own on a private Xvfb
// server, driven by the host's run loop (the timer and the event handler on the X connection that
// the view registers through the frame): embedded in the parent window at the editor's size,
// resized by the host, opened and closed 50 times, its corner resizer asking the host's frame,
// and a knob drag, handled through the event handler alone, reaching the host's component handler
// as one begin, performs and one end. Skipped when Xvfb is missing.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <travesty/view.h>

#include "plugin/Parameters.h"
#include "tests/hosts/vst3/Vst3TestHost.h"
#include "tests/support/HostParentWindow.h"

namespace
{
constexpr int kEditorWidth = 899;
constexpr int kEditorHeight = 500;

class Vst3Editor : public testing::Test
{
protected:
  void SetUp() override
  {
    if (const std::string whyNot = mHostWindow.Open(); !whyNot.empty())
      GTEST_SKIP() << whyNot;
    mDisplay = mHostWindow.Connection();
    mParent = mHostWindow.Parent();
    mModule = std::make_unique<Vst3Module>(Vst3BundleLibrary());
    ASSERT_TRUE(mModule->Valid()) << mModule->Error();
    mHost = std::make_unique<Vst3TestInstance>(*mModule);
  }

  void TearDown() override
  {
    Close();
    mHost.reset();
    mModule.reset();
    mHostWindow.Close();
  }

  void Open()
  {
    v3_edit_controller** ec = mHost->Controller();
    mView = v3_cpp_obj(ec)->create_view(ec, "editor");
    ASSERT_NE(mView, nullptr);
    EXPECT_EQ(v3_cpp_obj(mView)->is_platform_type_supported(mView, "X11EmbedWindowID"), V3_OK);
    EXPECT_EQ(v3_cpp_obj(mView)->is_platform_type_supported(mView, "HWND"), V3_FALSE);
    ASSERT_EQ(v3_cpp_obj(mView)->set_frame(mView, mFrame.Get()), V3_OK);
    v3_view_rect size{};
    ASSERT_EQ(v3_cpp_obj(mView)->get_size(mView, &size), V3_OK);
    EXPECT_EQ(size.right - size.left, kEditorWidth);
    EXPECT_EQ(size.bottom - size.top, kEditorHeight);
    ASSERT_EQ(v3_cpp_obj(mView)->attached(mView, reinterpret_cast<void*>(static_cast<uintptr_t>(mParent)),
                                          "X11EmbedWindowID"),
              V3_OK);
    ASSERT_EQ(mFrame.timers.size(), 1u);
    // The run loop watches the editor's X connection through the view's own event handler.
    ASSERT_EQ(mFrame.fdHandlers.size(), 1u);
    EXPECT_GE(mFrame.fdHandlers[0].fd, 0);
    v3_event_handler** handler = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(mView, v3_event_handler_iid, &handler), V3_OK);
    EXPECT_EQ(handler, mFrame.fdHandlers[0].handler);
    v3_cpp_obj_unref(handler);
  }

  void Close()
  {
    if (!mView)
      return;
    EXPECT_EQ(v3_cpp_obj(mView)->removed(mView), V3_OK);
    EXPECT_TRUE(mFrame.timers.empty());
    EXPECT_TRUE(mFrame.fdHandlers.empty());
    v3_cpp_obj(mView)->set_frame(mView, nullptr);
    v3_cpp_obj_unref(mView);
    mView = nullptr;
  }

  // The host's run loop for ms milliseconds: its timers unless mTimersOff, and the descriptors.
  void RunLoop(int ms) { mFrame.Run(ms, !mTimersOff); }

  // The one child of the parent window (the editor's), or 0.
  Window EditorWindow()
  {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    XQueryTree(mDisplay, mParent, &root, &parent, &children, &n);
    const Window child = n == 1 ? children[0] : 0;
    if (children)
      XFree(children);
    return child;
  }

  void SendButton(Window window, int type, int x, int y)
  {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = mDisplay;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(mDisplay);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.same_screen = True;
    XSendEvent(mDisplay, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(mDisplay, False);
    RunLoop(60);
  }

  void SendMotion(Window window, int x, int y)
  {
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = mDisplay;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(mDisplay);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = Button1Mask;
    event.xmotion.same_screen = True;
    XSendEvent(mDisplay, window, False, PointerMotionMask | ButtonMotionMask, &event);
    XSync(mDisplay, False);
    RunLoop(40);
  }

  // "Plugin Scale" as the host reads it.
  double StoredScale()
  {
    v3_edit_controller** ec = mHost->Controller();
    return v3_cpp_obj(ec)->normalised_parameter_to_plain(ec, kPluginScale, mHost->Normalized(kPluginScale));
  }

  HostParentWindow mHostWindow;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  std::unique_ptr<Vst3Module> mModule;
  std::unique_ptr<Vst3TestInstance> mHost;
  Vst3HostFrame mFrame;
  bool mTimersOff = false;
  v3_plugin_view** mView = nullptr;
};
} // namespace

// Opened and closed 50 times: the editor is a mapped child of the host's window at its own size.
// Sizes the host proposes are constrained to the editor's aspect within its scale limits (0.5 to
// 4); the size given by on_size is the X window's, and the scale is stored in "Plugin Scale" (1 to
// 2) on the next ticks. The host set those sizes itself: its frame is not asked to resize.
TEST_F(Vst3Editor, OpensEmbeddedResizesAndClosesFiftyTimes)
{
  struct SizeCase
  {
    int askW, askH;     // what the host proposes
    int w, h;           // constrained
    double storedScale; // "Plugin Scale" afterwards
    double tolerance;   // within the half point of width the scale may add
  };
  constexpr double kHalfPoint = 0.5 / kEditorWidth + 1e-6; // and the float the scale is kept in
  const SizeCase kSizes[] = {
    {1000, 1000, 1000, 556, 1000.0 / kEditorWidth, kHalfPoint},
    {2000, 600, 1079, 600, 1079.0 / kEditorWidth, kHalfPoint}, // the height limits
    {1078, 599, 1078, 599, 1078.0 / kEditorWidth, kHalfPoint}, // a constrained size is kept
    {100, 100, 449, 250, 1.0, 0.0},     // the smallest scale, 0.5; stored as the parameter's least
    {0, 0, 449, 250, 1.0, 0.0},         // an empty proposal: the smallest too
    {9000, 9000, 3596, 2000, 2.0, 0.0}, // the largest, 4; stored as the parameter's greatest
    {1798, 1000, 1798, 1000, 2.0, 0.0},
    {kEditorWidth, kEditorHeight, kEditorWidth, kEditorHeight, 1.0, 0.0},
  };
  for (int cycle = 0; cycle < 50; ++cycle)
  {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    Open();
    RunLoop(cycle == 0 ? 150 : 20);
    const Window editor = EditorWindow();
    ASSERT_NE(editor, 0u);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, editor, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, kEditorWidth);
    EXPECT_EQ(attributes.height, kEditorHeight);
    EXPECT_EQ(v3_cpp_obj(mView)->can_resize(mView), V3_TRUE);

    if (cycle % 10 == 0)
    {
      for (const SizeCase& c : kSizes)
      {
        SCOPED_TRACE(std::to_string(c.askW) + " x " + std::to_string(c.askH));
        v3_view_rect rect{20, 10, 20 + c.askW, 10 + c.askH};
        ASSERT_EQ(v3_cpp_obj(mView)->check_size_constraint(mView, &rect), V3_OK);
        EXPECT_EQ(rect.left, 20);
        EXPECT_EQ(rect.top, 10);
        EXPECT_EQ(rect.right - rect.left, c.w);
        EXPECT_EQ(rect.bottom - rect.top, c.h);
        ASSERT_EQ(v3_cpp_obj(mView)->on_size(mView, &rect), V3_OK);
        // A frame at the largest scale may take longer than a tick: the run loop goes on until
        // the plug-in's idle work has stored the scale, or a generous deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do
          RunLoop(20);
        while (std::abs(StoredScale() - c.storedScale) > c.tolerance && std::chrono::steady_clock::now() < deadline);
        v3_view_rect size{};
        ASSERT_EQ(v3_cpp_obj(mView)->get_size(mView, &size), V3_OK);
        EXPECT_EQ(size.right - size.left, c.w);
        EXPECT_EQ(size.bottom - size.top, c.h);
        XSync(mDisplay, False);
        ASSERT_TRUE(XGetWindowAttributes(mDisplay, editor, &attributes));
        EXPECT_EQ(attributes.width, c.w);
        EXPECT_EQ(attributes.height, c.h);
        EXPECT_NEAR(StoredScale(), c.storedScale, c.tolerance);
      }
      EXPECT_TRUE(mFrame.resizes.empty());
    }
    Close();
    XSync(mDisplay, False);
    EXPECT_EQ(EditorWindow(), 0u);
  }
}

// A drag on the editor's own corner resizer asks the host's frame for the editor's new size, which
// keeps the editor's aspect and is the size the view then reports; the host's answer (on_size of
// that size) keeps it.
TEST_F(Vst3Editor, CornerResizerAsksTheHostForTheNewSize)
{
  Open();
  RunLoop(150);
  const Window editor = EditorWindow();
  ASSERT_NE(editor, 0u);
  SendButton(editor, ButtonPress, 890, 490);
  SendMotion(editor, 980, 540);
  SendMotion(editor, 1068, 594);
  SendButton(editor, ButtonRelease, 1068, 594);
  RunLoop(60);
  ASSERT_FALSE(mFrame.resizes.empty());
  const v3_view_rect asked = mFrame.resizes.back();
  v3_view_rect size{};
  ASSERT_EQ(v3_cpp_obj(mView)->get_size(mView, &size), V3_OK);
  const int w = size.right - size.left;
  const int h = size.bottom - size.top;
  EXPECT_GT(w, kEditorWidth);
  EXPECT_EQ(asked.right - asked.left, w);
  EXPECT_EQ(asked.bottom - asked.top, h);
  EXPECT_NEAR(static_cast<double>(h) / w, static_cast<double>(kEditorHeight) / kEditorWidth, 2.0 / w);
  XSync(mDisplay, False);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(mDisplay, editor, &attributes));
  EXPECT_EQ(attributes.width, w);
  EXPECT_EQ(attributes.height, h);
  EXPECT_GT(StoredScale(), 1.0);
}

TEST_F(Vst3Editor, AKnobDragReachesTheHostAsOneGesture)
{
  Open();
  RunLoop(150);
  const Window editor = EditorWindow();
  ASSERT_NE(editor, 0u);
  mHost->Handler().calls.clear();
  // The host's timers stand still: the events reach the editor through its event handler alone.
  mTimersOff = true;
  // The left threshold knob: pressed at its centre, dragged up, released.
  SendButton(editor, ButtonPress, 157, 220);
  for (int y = 215; y >= 175; y -= 10)
    SendMotion(editor, 157, y);
  SendButton(editor, ButtonRelease, 157, 175);
  const std::vector<std::string>& calls = mHost->Handler().calls;
  const std::string id = std::to_string(kLThreshold);
  std::vector<std::string> own;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(own),
               [&](const std::string& c) { return c.find(" " + id) == c.find(' ') && c.rfind("restart", 0) != 0; });
  ASSERT_GE(own.size(), 3u) << testing::PrintToString(calls);
  EXPECT_EQ(own.front(), "begin " + id);
  EXPECT_EQ(own.back(), "end " + id);
  for (size_t i = 1; i + 1 < own.size(); ++i)
    EXPECT_EQ(own[i].rfind("perform " + id + " ", 0), 0u) << own[i];
  EXPECT_NE(mHost->Normalized(kLThreshold), 0.0);
}
