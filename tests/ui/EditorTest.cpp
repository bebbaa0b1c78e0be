// SPDX-License-Identifier: GPL-3.0-or-later
// The editor built off-screen on a plug-in instance: the layout guard, captions and display texts,
// the meters and readouts, the comparison strip's hit table and copy buttons, the scale step and
// the scale-reset button, and the needle's pixels in a rendered frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISenderData.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/IRTTextControl.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "framework/graphics/controls/IVRadioButtonControl.h"
#include "plugin/Tidelark.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/ui/EditorInstance.h"
#include "ui/ControlTable.h"
#include "ui/EditorLayout.h"
#include "ui/EditorStyles.h"
#include "ui/TidelarkEditor.h"
#include "ui/VUMeterControl.h"

namespace {

// Background and corner resizer, then the 116 rows, with the preset browser's six children
// right after its own row.
constexpr int kFirstRowIndex = 2;
constexpr int kBrowserRow = 115;
constexpr int kBrowserChildren = 6;

class EditorTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(mInstance.Editor(), nullptr);
    mPlug = &mInstance.Plug();
    mG = mInstance.Open();
    ASSERT_NE(mG, nullptr);
  }

  // The control of table row n (1-based).
  IControl* Row(int n) const
  {
    return mG->GetControl(kFirstRowIndex + n - 1 + (n > kBrowserRow ? kBrowserChildren : 0));
  }
  std::string Caption(int n) const { return dynamic_cast<ICaptionControl&>(*Row(n)).GetCaptionStr(); }
  void SetValue(int param, double value)
  {
    mPlug->SetParamDirect(param, value);
    mPlug->SendCurrentParamValuesFromDelegate();
  }
  static ISenderData<1, float> Record(int tag, float value)
  {
    ISenderData<1, float> r;
    r.ctrlTag = tag;
    r.vals[0] = value;
    return r;
  }
  void Click(float x, float y)
  {
    IMouseMod left;
    left.L = true;
    mG->OnMouseDown(x, y, left);
    mG->OnMouseUp(x, y, left);
  }

  EditorInstance mInstance;
  Tidelark* mPlug = nullptr;
  IGraphics* mG = nullptr;
};

TEST_F(EditorTest, TheLayoutAttachesEveryRowOnceAndASecondLayoutAddsNothing)
{
  EXPECT_EQ(mG->NControls(), kFirstRowIndex + kNumControlRows + kBrowserChildren);
  EXPECT_NE(dynamic_cast<VUMeterControl*>(Row(3)), nullptr);
  EXPECT_EQ(mG->GetControlWithTag(kCtrlTagVUMeterR), Row(4));
  EXPECT_EQ(mG->GetControlWithTag(kCtrlTagReductionTextL), Row(1));
  EXPECT_EQ(Row(7)->GetParamIdx(), kPower);
  EXPECT_EQ(mG->GetDrawScale(), 1.f);
  LayoutTidelarkEditor(*mG, *mPlug);
  EXPECT_EQ(mG->NControls(), kFirstRowIndex + kNumControlRows + kBrowserChildren);
}

TEST_F(EditorTest, CaptionsShowDisplayTextsAndUnits)
{
  struct Case
  {
    int row;
    int param;
    double value;
    const char* text;
  };
  const Case cases[] = {
    {76, kLWetGain, -16.0, "-inf dB"},
    {76, kLWetGain, -15.9, "-15.9 dB"},
    {77, kLDryGain, -24.0, "-inf dB"},
    {86, kLSidechain, 10.0, "FR"},
    {78, kLThreshold, 36.0, "-inf dB"}, // the display text carries the unit: shown once
    {78, kLThreshold, 24.0, "-24.0 dB"},
    {83, kRThreshold, 36.0, "-inf dB"},
    {83, kRThreshold, 0.0, "0.0 dB"},
  };
  for (const Case& c : cases)
  {
    SetValue(c.param, c.value);
    EXPECT_EQ(Caption(c.row), c.text) << "row " << c.row << " at " << c.value;
  }
}

TEST_F(EditorTest, ADoubleClickOnACaptionOpensItsEntryWithTheValueSelected)
{
  // "L Threshold"'s caption (row 78): both presses of a double click, then a typed value.
  const IRECT r = Row(78)->GetTargetRECT();
  IMouseMod left;
  left.L = true;
  mG->OnMouseDown(r.MW(), r.MH(), left);
  mG->OnMouseUp(r.MW(), r.MH(), left);
  mG->OnMouseDblClick(r.MW(), r.MH(), left);
  mG->OnMouseUp(r.MW(), r.MH(), left);
  ASSERT_TRUE(mG->IsTextEntryOpen());
  for (const char* k : {"-", "2", "0"})
    mG->OnKeyDown(r.MW(), r.MH(), IKeyPress(kVK_NONE, k));
  mG->OnKeyDown(r.MW(), r.MH(), IKeyPress(kVK_RETURN));
  EXPECT_FALSE(mG->IsTextEntryOpen());
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kLThreshold)->Value(), 20.0);
  EXPECT_EQ(Caption(78), "-20.0 dB");
}

TEST_F(EditorTest, TheMeterNeedleFollowsItsMessages)
{
  auto& meter = dynamic_cast<VUMeterControl&>(*Row(3));
  EXPECT_FLOAT_EQ(meter.GetPivotX(), 383.55f);
  EXPECT_FLOAT_EQ(meter.GetPivotY(), 179.75f);
  EXPECT_FLOAT_EQ(meter.GetNeedleAngle(), -44.f);
  const struct
  {
    float value;
    float angle;
  } positions[] = {{0.f, -44.f}, {0.5f, 0.f}, {1.7f, 44.f}, {-0.2f, -44.f}};
  for (const auto& p : positions)
  {
    const auto record = Record(kCtrlTagVUMeterL, p.value);
    mPlug->SendControlMsgFromDelegate(kCtrlTagVUMeterL, kUpdateMessage, sizeof record, &record);
    EXPECT_FLOAT_EQ(meter.GetNeedleAngle(), p.angle) << p.value;
  }
  // A 12-byte payload moves the needle to 0; a NaN is shown as 0 when drawn.
  const auto record = Record(kCtrlTagVUMeterL, 0.8f);
  mPlug->SendControlMsgFromDelegate(kCtrlTagVUMeterL, kUpdateMessage, 12, &record);
  EXPECT_EQ(meter.GetNeedlePos(), 0.f);
  const auto nan = Record(kCtrlTagVUMeterL, std::nanf(""));
  mPlug->SendControlMsgFromDelegate(kCtrlTagVUMeterL, kUpdateMessage, sizeof nan, &nan);
  EXPECT_TRUE(std::isnan(meter.GetNeedlePos()));
  mG->Frame();
  EXPECT_EQ(meter.GetNeedlePos(), 0.f);
  // The meter stays dirty: it is redrawn at every frame.
  EXPECT_TRUE(meter.IsDirty());
}

TEST_F(EditorTest, TheReadoutShowsTheReductionWithTwoDecimals)
{
  const auto record = Record(kCtrlTagReductionTextR, -3.256f);
  mPlug->SendControlMsgFromDelegate(kCtrlTagReductionTextR, kUpdateMessage, sizeof record, &record);
  EXPECT_EQ(dynamic_cast<ITextControl&>(*Row(2)).GetStr(), "-3.26");
}

TEST_F(EditorTest, TheComparisonStripHandsEachClickToItsControl)
{
  const struct
  {
    float x;
    int row;
  } hits[] = {{100, 110}, {140, 113}, {157, 110}, {170, 114}, {190, 110}, {230, 111}};
  for (const auto& h : hits)
    EXPECT_EQ(mG->GetMouseControl(h.x, 12.f), Row(h.row)) << "x " << h.x;
  // Picking B at 184.5 and beyond, A before.
  auto& selector = dynamic_cast<IVRadioButtonControl&>(*Row(110));
  EXPECT_FLOAT_EQ(selector.GetOptionRect(1).L, 184.5f);
}

// The blank button that takes the clicks between the slot selector and the preset browser shows
// nothing when the mouse is over it: the top bar, "<" included, keeps every pixel.
TEST_F(EditorTest, TheMouseOverTheComparisonStripsEmptyPartPaintsNothing)
{
  const auto topBar = [this] {
    mG->Frame();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 26; ++y)
      for (int x = 90; x < 320; ++x)
      {
        const IColor c = PixelAt(*mG, x, y);
        pixels.push_back(static_cast<uint32_t>(c.A) << 24 | c.R << 16 | c.G << 8 | c.B);
      }
    return pixels;
  };
  const std::vector<uint32_t> before = topBar();
  for (const float x : {210.f, 230.f, 249.f})
  {
    ASSERT_EQ(mG->GetMouseControl(x, 12.f), Row(111)) << "x " << x;
    mG->OnMouseOver(x, 12.f, IMouseMod());
    EXPECT_EQ(topBar(), before) << "x " << x;
  }
  mG->OnMouseOut();
}

TEST_F(EditorTest, CopyButtonsCopyOnlyTowardsTheShownSlot)
{
  // On A, "->" fills slot B and leaves the live values; "<-" on A brings B's values in.
  SetValue(kLWetGain, 4.0);
  Click(140.f, 12.f);
  EXPECT_DOUBLE_EQ(mPlug->Value(kLWetGain), 4.0);
  SetValue(kLWetGain, -2.0);
  Click(170.f, 12.f);
  EXPECT_DOUBLE_EQ(mPlug->Value(kLWetGain), 4.0);
}

TEST_F(EditorTest, TheScaleStepStoresTheEditorScaleWithinOneToTwo)
{
  const struct
  {
    float scale;
    double stored;
  } steps[] = {{0.7f, 1.0}, {1.5f, 1.5}, {3.0f, 2.0}};
  for (const auto& s : steps)
  {
    mG->Resize(kEditorWidth, kEditorHeight, s.scale, true);
    mPlug->OnIdle();
    EXPECT_DOUBLE_EQ(mPlug->Value(kPluginScale), s.stored) << s.scale;
    EXPECT_EQ(mG->GetDrawScale(), s.scale);
  }
  // The reset button: back to 899 x 500 at scale 1, "Plugin Scale" 1.
  Click(8.f, 33.f);
  for (int i = 0; i < 20; ++i)
    mG->Frame();
  EXPECT_EQ(mG->GetDrawScale(), 1.f);
  EXPECT_DOUBLE_EQ(mPlug->Value(kPluginScale), 1.0);
}

TEST_F(EditorTest, TheEditorReopensAtTheStoredScale)
{
  mInstance.Close();
  mPlug->SetParamDirect(kPluginScale, 1.5);
  mG = mInstance.Open();
  EXPECT_EQ(mG->GetDrawScale(), 1.5f);
  EXPECT_EQ(mG->WindowWidth(), 1348);
  EXPECT_EQ(mG->WindowHeight(), 750);
}

TEST_F(EditorTest, TheNeedleIsRedWhereItPoints)
{
  const auto record = Record(kCtrlTagVUMeterL, 1.f);
  mPlug->SendControlMsgFromDelegate(kCtrlTagVUMeterL, kUpdateMessage, sizeof record, &record);
  mG->Frame();
  // Along the needle at 44 degrees, between the grey part (0.45 of the width) and its tip (0.63).
  auto& meter = dynamic_cast<VUMeterControl&>(*Row(3));
  const double radius = 0.55 * meter.GetRECT().W();
  const double angle = (44.0 - 90.0) * 3.14159265358979 / 180.0;
  const double px = meter.GetPivotX() + radius * std::cos(angle);
  const double py = meter.GetPivotY() + radius * std::sin(angle);
  // The reddest pixel within a pixel of the computed point (the line is 1.5 points wide, antialiased).
  int reddest = -1000;
  IColor best;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
    {
      const IColor c = PixelAt(*mG, static_cast<int>(px) + dx, static_cast<int>(py) + dy);
      if (c.R - c.G > reddest)
      {
        reddest = c.R - c.G;
        best = c;
      }
    }
  EXPECT_GT(best.R, 150) << best.R << " " << best.G << " " << best.B;
  EXPECT_LT(best.G, 90);
  EXPECT_LT(best.B, 90);
}

} // namespace
