// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle's user interface loaded as a host loads it: tidelark_ui.so and tidelark.so opened
// with dlopen, the editor embedded into a window of this test on a private Xvfb server, and the
// host's side played here (idle calls, port events, the write, touch and resize callbacks, and
// instance-access to the plug-in instance). Clicks are sent to the editor's window as X events,
// keys typed by xdotool. Skipped when Xvfb (or, for the keys, xdotool) is missing.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include "framework/lv2/IPlugLV2.h"
#include "framework/lv2/LV2PortLayout.h"
#include "plugin/Parameters.h"
#include "plugin/Tidelark.h"
#include "tests/support/HostParentWindow.h"

namespace
{
const std::string kBundle = std::string(TIDELARK_LV2_PATH) + "/tidelark.lv2/";
constexpr const char* kPluginUri = "urn:com.Quillmere:Tidelark";
constexpr int kNumOutputValues = 2;
const LV2PortLayout kLayout{kNumParams, kNumOutputValues};

struct Write
{
  uint32_t port;
  float value;
};
struct Touch
{
  uint32_t port;
  bool grabbed;
};

// The host's side of one user interface and the plug-in instance it may reach.
class EditorUI : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sPlugLibrary = dlopen((kBundle + "tidelark.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    sUiLibrary = dlopen((kBundle + "tidelark_ui.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // The libraries stay loaded until the process ends, as in most hosts: the leak checker of the
  // sanitizer build then still finds libcairo's per-display allocations by name (suppressed).

  void SetUp() override
  {
    ASSERT_NE(sPlugLibrary, nullptr) << dlerror();
    ASSERT_NE(sUiLibrary, nullptr) << dlerror();
    if (const std::string whyNot = mHostWindow.Open(); !whyNot.empty())
      GTEST_SKIP() << whyNot;
    mDisplay = mHostWindow.Connection();
    mParent = mHostWindow.Parent();

    auto plugDescriptor = reinterpret_cast<LV2_Descriptor_Function>(dlsym(sPlugLibrary, "lv2_descriptor"));
    auto uiDescriptor = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(sUiLibrary, "lv2ui_descriptor"));
    ASSERT_TRUE(plugDescriptor && uiDescriptor);
    mPlugDescriptor = plugDescriptor(0);
    mUiDescriptor = uiDescriptor(0);
    ASSERT_EQ(std::string(mUiDescriptor->URI), std::string(kPluginUri) + "#ui");
    mInstance = mPlugDescriptor->instantiate(mPlugDescriptor, 48000.0, kBundle.c_str(), nullptr);
    ASSERT_NE(mInstance, nullptr);
  }

  void TearDown() override
  {
    CloseUI();
    if (mInstance)
      mPlugDescriptor->cleanup(mInstance);
    mHostWindow.Close();
  }

  // The user interface inside the parent window; with instance-access when withInstance.
  void OpenUI(bool withInstance)
  {
    mWrites.clear();
    mTouches.clear();
    mHeard.clear();
    mFeatureList = {
      {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(mParent))},
      {LV2_UI__resize, &mResize},
      {LV2_UI__touch, &mTouch},
      {LV2_INSTANCE_ACCESS_URI, mInstance},
    };
    mFeatures.clear();
    for (size_t i = 0; i < mFeatureList.size(); ++i)
    {
      if (withInstance || std::string(mFeatureList[i].URI) != LV2_INSTANCE_ACCESS_URI)
        mFeatures.push_back(&mFeatureList[i]);
    }
    mFeatures.push_back(nullptr);
    mWidget = nullptr;
    mUi = mUiDescriptor->instantiate(mUiDescriptor, kPluginUri, kBundle.c_str(), &EditorUI::WriteFunction, this,
                                     &mWidget, mFeatures.data());
    ASSERT_NE(mUi, nullptr);
    mIdle = static_cast<const LV2UI_Idle_Interface*>(mUiDescriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(mIdle, nullptr);
  }

  void CloseUI()
  {
    if (mUi)
      mUiDescriptor->cleanup(mUi);
    mUi = nullptr;
  }

  // Idle calls at about 100 Hz for ms milliseconds, as a host's timer makes them.
  void RunIdle(int ms)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
      ASSERT_EQ(mIdle->idle(mUi), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void PortEvent(int port, float value) { mUiDescriptor->port_event(mUi, static_cast<uint32_t>(port), 4, 0, &value); }

  Window EditorWindow() const { return static_cast<Window>(reinterpret_cast<uintptr_t>(mWidget)); }

  // A left click at editor point (x, y), sent to the editor's window.
  void Click(int x, int y)
  {
    for (const int type : {ButtonPress, ButtonRelease})
    {
      XEvent event{};
      event.xbutton.type = type;
      event.xbutton.display = mDisplay;
      event.xbutton.window = EditorWindow();
      event.xbutton.root = DefaultRootWindow(mDisplay);
      event.xbutton.x = x;
      event.xbutton.y = y;
      event.xbutton.button = Button1;
      event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
      event.xbutton.same_screen = True;
      XSendEvent(mDisplay, EditorWindow(), False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
      XSync(mDisplay, False);
      RunIdle(60);
    }
  }

  // Runs xdotool on the test's display, making the host's idle calls until it is done.
  void XDoTool(const std::vector<std::string>& args)
  {
    std::vector<std::string> command{"/usr/bin/xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command);
    ASSERT_GT(pid, 0);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0)
      RunIdle(10);
    RunIdle(100);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // The last value written to a port, or NaN.
  float LastWrite(int port) const
  {
    float value = NAN;
    for (const Write& w : mWrites)
    {
      if (static_cast<int>(w.port) == port)
        value = w.value;
    }
    return value;
  }

  // The editor window's pixels as 0xRRGGBB values, row by row.
  std::vector<unsigned long> Pixels(int x, int y, int w, int h)
  {
    XImage* image = XGetImage(mDisplay, EditorWindow(), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (!image)
      return pixels;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        pixels.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  }

  Tidelark& InstancePlug() const { return static_cast<Tidelark&>(static_cast<IPlugLV2*>(mInstance)->GetPlug()); }
  // One run of the instance (no port connected), at which it takes what the editor handed over.
  void RunInstance() { mPlugDescriptor->run(mInstance, 0); }

  static void WriteFunction(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                            const void* buffer)
  {
    auto* self = static_cast<EditorUI*>(controller);
    EXPECT_EQ(protocol, 0u);
    EXPECT_EQ(size, sizeof(float));
    self->mWrites.push_back({port, *static_cast<const float*>(buffer)});
    self->mHeard.push_back("write " + std::to_string(port));
  }
  static int ResizeFunction(LV2UI_Feature_Handle handle, int w, int h)
  {
    auto* self = static_cast<EditorUI*>(handle);
    self->mWidth = w;
    self->mHeight = h;
    return 0;
  }
  static void TouchFunction(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
  {
    auto* self = static_cast<EditorUI*>(handle);
    self->mTouches.push_back({port, grabbed});
    self->mHeard.push_back((grabbed ? "grab " : "release ") + std::to_string(port));
  }

  static inline void* sPlugLibrary = nullptr;
  static inline void* sUiLibrary = nullptr;
  HostParentWindow mHostWindow;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  const LV2_Descriptor* mPlugDescriptor = nullptr;
  const LV2UI_Descriptor* mUiDescriptor = nullptr;
  LV2_Handle mInstance = nullptr;
  LV2UI_Handle mUi = nullptr;
  LV2UI_Widget mWidget = nullptr;
  const LV2UI_Idle_Interface* mIdle = nullptr;
  LV2UI_Resize mResize{this, &EditorUI::ResizeFunction};
  LV2UI_Touch mTouch{this, &EditorUI::TouchFunction};
  std::vector<LV2_Feature> mFeatureList;
  std::vector<const LV2_Feature*> mFeatures;
  std::vector<Write> mWrites;
  std::vector<Touch> mTouches;
  // Writes and touches in the order the host heard them ("grab 3", "write 3", "release 3").
  std::vector<std::string> mHeard;
  int mWidth = 0;
  int mHeight = 0;
};

int CustomErrorHandler(Display*, XErrorEvent*) { return 0; }

// Opened and closed repeatedly, with and without the instance: the editor's window is a mapped
// child of the host's window, of the editor's size, which the host hears through ui:resize; the
// editor draws its dark background; cleanup takes the window away and gives the host its X error
// handler back.
TEST_F(EditorUI, OpensEmbeddedAndClosesCleanlyManyTimes)
{
  XSetErrorHandler(CustomErrorHandler);
  for (int cycle = 0; cycle < 4; ++cycle)
  {
    OpenUI(cycle % 2 == 0);
    EXPECT_EQ(mWidth, 899);
    EXPECT_EQ(mHeight, 500);
    RunIdle(150);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int nChildren = 0;
    ASSERT_TRUE(XQueryTree(mDisplay, EditorWindow(), &root, &parent, &children, &nChildren));
    if (children)
      XFree(children);
    EXPECT_EQ(parent, mParent);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, EditorWindow(), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 899);
    // The editor's background is dark grey, not the window's black and not white.
    const std::vector<unsigned long> corner = Pixels(20, 480, 4, 4);
    ASSERT_FALSE(corner.empty());
    for (const unsigned long p : corner)
    {
      EXPECT_NE(p, 0x000000ul);
      EXPECT_LT(p & 0xFF, 0xC0ul);
    }
    CloseUI();
    XSync(mDisplay, False);
    ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &nChildren));
    if (children)
      XFree(children);
    EXPECT_EQ(nChildren, 0u) << "cycle " << cycle;
    EXPECT_EQ(XSetErrorHandler(CustomErrorHandler), &CustomErrorHandler) << "cycle " << cycle;
  }
  XSetErrorHandler(nullptr);
}

// A click on the power switch turns "Power" off: the port is written between touch grab and
// release. A value the host sets (the channels linked, then "L Threshold") reaches the editor's
// object, whose coupling also moves "R Threshold": that value is written back to the host's port.
TEST_F(EditorUI, EditorChangesAndCoupledValuesReachTheHostsPorts)
{
  OpenUI(false);
  RunIdle(100);
  Click(451, 401);
  RunIdle(60);
  EXPECT_EQ(LastWrite(kPower), 0.0f);
  ASSERT_GE(mTouches.size(), 2u);
  EXPECT_EQ(mTouches.front().port, static_cast<uint32_t>(kPower));
  EXPECT_TRUE(mTouches.front().grabbed);
  EXPECT_EQ(mTouches.back().port, static_cast<uint32_t>(kPower));
  EXPECT_FALSE(mTouches.back().grabbed);

  mWrites.clear();
  PortEvent(kLinkChannelControls, 1.0f);
  PortEvent(kLThreshold, 20.0f);
  RunIdle(60);
  EXPECT_EQ(LastWrite(kRThreshold), 20.0f);
  // The host's own values are not written back to it.
  EXPECT_TRUE(std::isnan(LastWrite(kLThreshold)));
  EXPECT_TRUE(std::isnan(LastWrite(kLinkChannelControls)));
}

// The keyboard, typed by xdotool with the pointer over the editor: Tab to the "L Threshold" knob and
// Up. The host hears the change as a gesture (touch grab, the port written, release) and the linked
// "R Threshold" follows.
TEST_F(EditorUI, KeysStepTheFocusedKnobAsAGestureTheHostHears)
{
  if (!Installed("/usr/bin/xdotool"))
    GTEST_SKIP() << "xdotool is not installed";
  OpenUI(false);
  RunIdle(100);
  mHeard.clear();
  // The 17th stop: the scale reset, the switches and small knobs of rows 7 to 19, then the large
  // knobs "L Wet Gain", "L Dry Gain" and "L Threshold".
  std::vector<std::string> keys{"mousemove", "--window", std::to_string(EditorWindow()), "450", "250",
                                "key", "--delay", "20"};
  keys.insert(keys.end(), 17, "Tab");
  keys.push_back("Up");
  XDoTool(keys);
  EXPECT_FLOAT_EQ(LastWrite(kLThreshold), 0.4f); // 0.36 dB of its 36, onto the tenths it shows
  EXPECT_FLOAT_EQ(LastWrite(kRThreshold), 0.4f);
  const std::string port = std::to_string(kLThreshold);
  std::vector<std::string> threshold;
  for (const std::string& h : mHeard)
    if (h.substr(h.find(' ') + 1) == port)
      threshold.push_back(h.substr(0, h.find(' ')));
  EXPECT_EQ(threshold, (std::vector<std::string>{"grab", "write", "release"}));
}

// A port event for an index beyond the ports, the largest ones included, is ignored: nothing is
// written back to the host and the editor keeps running.
TEST_F(EditorUI, PortEventsBeyondThePortsAreIgnored)
{
  OpenUI(true);
  RunIdle(60);
  mWrites.clear();
  const auto count = static_cast<uint32_t>(kLayout.NPorts());
  for (const uint32_t index : {count, count + 1, 0x7fffffffu, 0x80000000u, 0xffffffffu})
  {
    const float value = 20.0f;
    mUiDescriptor->port_event(mUi, index, sizeof value, 0, &value);
  }
  RunIdle(60);
  EXPECT_TRUE(mWrites.empty());
}

// The gain-reduction output ports move the editor's meters: the needle region redraws.
TEST_F(EditorUI, MetersFollowTheOutputPorts)
{
  OpenUI(false);
  PortEvent(kLayout.OutputValue(0), 0.001f);
  PortEvent(kLayout.OutputValue(1), 0.001f);
  RunIdle(150);
  const std::vector<unsigned long> before = Pixels(0, 0, 899, 500);
  // The ports show the rest value as 0 dB, their maximum: the needles and readouts rest as before.
  PortEvent(kLayout.OutputValue(0), 0.0f);
  PortEvent(kLayout.OutputValue(1), 0.0f);
  RunIdle(150);
  EXPECT_EQ(Pixels(0, 0, 899, 500), before);
  PortEvent(kLayout.OutputValue(0), -8.0f);
  PortEvent(kLayout.OutputValue(1), -8.0f);
  RunIdle(150);
  const std::vector<unsigned long> after = Pixels(0, 0, 899, 500);
  ASSERT_EQ(before.size(), after.size());
  size_t changed = 0;
  for (size_t i = 0; i < before.size(); ++i)
    changed += before[i] != after[i];
  EXPECT_GT(changed, 100u);
}

// With instance-access the A/B storage lives in the instance, which takes what the editor hands
// over at its next run: B set up in one editor session is still there in the next, and an A/B
// switch writes the slot's values to the host's ports.
TEST_F(EditorUI, ComparisonStorageSurvivesTheEditorWithInstanceAccess)
{
  OpenUI(true);
  RunIdle(60);
  PortEvent(kLThreshold, 10.0f);
  PortEvent(kComparisonSlot, 1.0f); // B starts as a copy of A
  PortEvent(kLThreshold, 20.0f);
  RunIdle(60);
  PortEvent(kComparisonSlot, 0.0f); // back to A
  RunIdle(60);
  EXPECT_EQ(LastWrite(kLThreshold), 10.0f);
  RunInstance();
  EXPECT_EQ(InstancePlug().GetComparison().Stored(1, kLThreshold), 20.0);
  CloseUI();

  OpenUI(true);
  RunIdle(60);
  PortEvent(kLThreshold, 10.0f);
  PortEvent(kComparisonSlot, 1.0f);
  RunIdle(60);
  EXPECT_EQ(LastWrite(kLThreshold), 20.0f);
}

// The preset browser and the A/B copy buttons act on the editor's object, and what they change
// reaches the host: ">" loads preset slot 1, whose values are written to the host's ports, and
// "->" copies A into B, which the instance then holds.
TEST_F(EditorUI, PresetBrowserAndCopyButtonsReachTheHostAndTheInstance)
{
  // No user preset file takes part: the user's data folder is an empty one of the test's own.
  std::string data = (std::filesystem::temp_directory_path() / "tidelark-ui-data-XXXXXX").string();
  ASSERT_NE(mkdtemp(data.data()), nullptr);
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const std::string restoreData = savedData ? savedData : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);

  Tidelark reference{TidelarkHooks{}};
  std::vector<double> defaults;
  for (int i = 0; i < kNumParams; ++i)
    defaults.push_back(reference.Value(i));
  ASSERT_TRUE(reference.RestorePreset(1));

  OpenUI(true);
  RunIdle(60);
  mWrites.clear();
  Click(287, 12); // ">": slot 1, when the 100 ms splash ends
  RunIdle(400);
  int changed = 0;
  for (int i = 0; i < kNumParams; ++i)
  {
    const float written = LastWrite(i);
    const double expected = reference.Value(i);
    if (std::isnan(written))
      EXPECT_EQ(expected, defaults[static_cast<size_t>(i)]) << "parameter " << i << " was not written";
    else
    {
      EXPECT_EQ(written, static_cast<float>(expected)) << "parameter " << i;
      ++changed;
    }
  }
  EXPECT_GT(changed, 0);

  Click(143, 12); // "->": A into B
  RunIdle(60);
  RunInstance();
  EXPECT_EQ(InstancePlug().GetComparison().Stored(1, kLThreshold), reference.Value(kLThreshold));

  CloseUI();
  if (savedData)
    ::setenv("XDG_DATA_HOME", restoreData.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(data);
}
} // namespace
