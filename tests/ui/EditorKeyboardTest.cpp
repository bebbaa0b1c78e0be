// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's keyboard control on a plug-in instance: every Tab stop is a control the pointer
// reaches at its centre, and every parameter the editor shows has one; a large knob stepped with
// the keys tells the host of each change as a gesture and runs the coupling, and its caption takes
// a typed value after Return; the ring is drawn in the editor's focus colour at scale 1 and 2.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "plugin/Tidelark.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/ui/EditorInstance.h"
#include "ui/EditorStyles.h"

namespace {

// Background and corner resizer come before the table's rows.
constexpr int kFirstRowIndex = 2;
// "L Threshold": the second overlay of its large knob, and its value caption.
constexpr int kThresholdKnobRow = 52;
constexpr int kThresholdCaptionRow = 78;
constexpr int kPowerRow = 7;

class EditorKeyboardTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(mInstance.Editor(), nullptr);
    mPlug = &mInstance.Plug();
    mG = mInstance.Open();
    ASSERT_NE(mG, nullptr);
    mInstance.Editor()->SetGestureFunction([this](int paramIdx, bool begin) {
      mGestures.push_back(std::string(begin ? "begin " : "end ") + mPlug->GetParam(paramIdx)->GetName());
    });
  }

  // The control of table row n (1-based; rows before the preset browser's children).
  IControl* Row(int n) const { return mG->GetControl(kFirstRowIndex + n - 1); }
  bool Key(int vk, bool shift = false)
  {
    return mG->OnKeyDown(0.f, 0.f, IKeyPress(vk, vk == kVK_SPACE ? " " : "", shift));
  }
  // Presses Tab until the control has the focus; false when it never gets it.
  bool TabTo(const IControl* control)
  {
    for (int presses = 0; presses < 2 * mG->NControls(); ++presses)
    {
      if (mG->GetFocusedControl() == control)
        return true;
      Key(kVK_TAB);
    }
    return false;
  }
  std::string ThresholdCaption() const
  {
    return dynamic_cast<const ICaptionControl&>(*Row(kThresholdCaptionRow)).GetCaptionStr();
  }

  EditorInstance mInstance;
  Tidelark* mPlug = nullptr;
  IGraphics* mG = nullptr;
  std::vector<std::string> mGestures;
};

TEST_F(EditorKeyboardTest, EveryStopIsWhatThePointerReachesAndEveryShownParameterHasOne)
{
  std::vector<IControl*> stops;
  for (Key(kVK_TAB); mG->GetFocusedControl() && (stops.empty() || mG->GetFocusedControl() != stops.front());
       Key(kVK_TAB))
    stops.push_back(mG->GetFocusedControl());
  ASSERT_FALSE(stops.empty());
  std::set<int> params;
  int previous = -1;
  for (IControl* stop : stops)
  {
    const IRECT r = stop->GetTargetRECT();
    SCOPED_TRACE("stop at control " + std::to_string(mG->GetControlIdx(stop)));
    EXPECT_GT(mG->GetControlIdx(stop), previous); // the table's order
    previous = mG->GetControlIdx(stop);
    // The ring marks what a click there operates: no drawing layer of a stack is a stop.
    EXPECT_EQ(mG->GetMouseControl(r.MW(), r.MH()), stop);
    if (stop->GetParamIdx() >= 0)
      params.insert(stop->GetParamIdx());
  }
  // The editor's scale is kept by the corner resizer, not by a control of its own.
  for (int p = 0; p < kNumParams; ++p)
    EXPECT_EQ(params.contains(p), p != kPluginScale) << mPlug->GetParam(p)->GetName();
}

TEST_F(EditorKeyboardTest, AKnobSteppedWithTheKeysTellsTheHostAndRunsTheCoupling)
{
  ASSERT_EQ(mPlug->Value(kLinkChannelControls), 1.0);
  ASSERT_TRUE(TabTo(Row(kThresholdKnobRow)));
  struct Step
  {
    int vk;
    bool shift;
    double threshold;
    const char* caption;
  };
  const Step steps[] = {
    {kVK_UP, false, 0.4, "-0.4 dB"},   // 0.36 dB of its 36, onto the tenths it shows
    {kVK_UP, true, 0.5, "-0.5 dB"},
    {kVK_PRIOR, false, 4.1, "-4.1 dB"},
    {kVK_LEFT, false, 3.7, "-3.7 dB"},
    {kVK_HOME, false, 0.0, "0.0 dB"},
  };
  for (const Step& s : steps)
  {
    SCOPED_TRACE("key " + std::to_string(s.vk) + (s.shift ? " with Shift" : ""));
    mGestures.clear();
    EXPECT_TRUE(Key(s.vk, s.shift));
    EXPECT_NEAR(mPlug->Value(kLThreshold), s.threshold, 1e-9);
    EXPECT_NEAR(mPlug->Value(kRThreshold), s.threshold, 1e-9); // linked channels follow
    EXPECT_EQ(ThresholdCaption(), s.caption);
    EXPECT_EQ(mGestures, (std::vector<std::string>{"begin L Threshold", "end L Threshold"}));
  }

  // Its caption, further on: Return opens the entry for a typed value.
  ASSERT_TRUE(TabTo(Row(kThresholdCaptionRow)));
  Key(kVK_RETURN);
  ASSERT_TRUE(mG->IsTextEntryOpen());
  for (const char* k : {"-", "1", "2"})
    mG->OnKeyDown(0.f, 0.f, IKeyPress(kVK_NONE, k));
  Key(kVK_RETURN);
  EXPECT_EQ(mPlug->Value(kLThreshold), 12.0);
  EXPECT_EQ(mPlug->Value(kRThreshold), 12.0);

  // Shift+Tab goes back through the table to the power switch; Space switches it off.
  mGestures.clear();
  for (int presses = 0; presses < mG->NControls() && mG->GetFocusedControl() != Row(kPowerRow); ++presses)
    Key(kVK_TAB, true);
  ASSERT_EQ(mG->GetFocusedControl(), Row(kPowerRow));
  Key(kVK_SPACE);
  EXPECT_EQ(mPlug->Value(kPower), 0.0);
  EXPECT_EQ(mGestures, (std::vector<std::string>{"begin Power", "end Power"}));
}

TEST_F(EditorKeyboardTest, TheRingIsDrawnInTheFocusColourAtScaleOneAndTwo)
{
  ASSERT_TRUE(TabTo(Row(kThresholdKnobRow)));
  // A circle round the knob's overlay (93, 156, 221, 284) 2 points out, its line 2 points wide:
  // straight above the centre (157, 220) it covers 152 to 154.
  for (const float scale : {1.f, 2.f})
  {
    SCOPED_TRACE("scale " + std::to_string(scale));
    mG->Resize(kEditorWidth, kEditorHeight, scale);
    mG->Frame();
    EXPECT_EQ(PixelAt(*mG, static_cast<int>(157 * scale), static_cast<int>(153 * scale)), kFocusRingColor);
    Key(kVK_ESCAPE);
    mG->Frame();
    EXPECT_NE(PixelAt(*mG, static_cast<int>(157 * scale), static_cast<int>(153 * scale)), kFocusRingColor);
    Key(kVK_TAB, true);
    ASSERT_TRUE(TabTo(Row(kThresholdKnobRow)));
  }
}

} // namespace
