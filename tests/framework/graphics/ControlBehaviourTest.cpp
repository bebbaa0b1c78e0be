// SPDX-License-Identifier: GPL-3.0-or-later
// How the controls respond: switch steps, knob gearing, double click to default, radio options,
// captions, real-time texts, address controls, buttons and their animation-end actions.

#include <cstring>

#include "framework/graphics/ISenderData.h"
#include "framework/graphics/controls/IBButtonControl.h"
#include "framework/graphics/controls/IBKnobControl.h"
#include "framework/graphics/controls/IBKnobRotaterControl.h"
#include "framework/graphics/controls/IBSwitchControl.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/IPopupMenuControl.h"
#include "framework/graphics/controls/IRTTextControl.h"
#include "framework/graphics/controls/ITextEntryControl.h"
#include "framework/graphics/controls/IURLControl.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "framework/graphics/controls/IVKnobControl.h"
#include "framework/graphics/controls/IVRadioButtonControl.h"
#include "framework/graphics/drawing/BitmapImage.h"
#include "tests/framework/graphics/GraphicsFixture.h"

namespace
{
// A film strip of n vertical frames, 10 x 10 points at scale 2.
IBitmap Strip(int n)
{
  std::string error;
  // The PNG is 20 pixels wide and 20 times n high, so at scale 2 each of the n frames is 10 by 10
  // points.
  auto bytes = MakePNG(20, 20 * n, [](int, int) { return COLOR_WHITE; });
  return IBitmap(BitmapImage::DecodePNG(bytes, error), n, false, 2, "strip");
}
} // namespace

using Controls = GraphicsFixture;

TEST_F(Controls, SwitchesStepThroughTheirFramesAndWrap)
{
  struct Row
  {
    int frames;
    std::vector<double> values; // after each click
  };
  // Each click adds 1 / (frames - 1) and wraps to 0 after 1.0: five frames step 0.25, 0.5, 0.75,
  // 1.0, then 0.0.
  const Row rows[] = {
    {2, {1.0, 0.0, 1.0}},
    {5, {0.25, 0.5, 0.75, 1.0, 0.0, 0.25}},
    {3, {0.5, 1.0, 0.0}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.frames);
    g->RemoveAllControls();
    auto* sw = Attach(new IBSwitchControl(0, 0, Strip(row.frames)));
    for (double expected : row.values)
    {
      Click(5, 5);
      EXPECT_DOUBLE_EQ(sw->GetValue(), expected);
    }
    // Turns the normalised value back into a frame index: with five frames, a last value of 0.25
    // gives round(0.25 x 4) = 1, so the double click should give 2 / 4 = 0.5.
    const int state = static_cast<int>(std::lround(sw->GetValue() * (row.frames - 1)));
    DblClick(5, 5); // a double click is one more step
    EXPECT_DOUBLE_EQ(sw->GetValue(), static_cast<double>((state + 1) % row.frames) / (row.frames - 1));
  }
}

TEST_F(Controls, ASwitchStepsABoundSteppedParameter)
{
  // kTestSteps is an int from 0 to 4, one value per frame, so clicks from the default 0 give 1 to
  // 4 and then wrap to 0.
  AttachBound(new IBSwitchControl(0, 0, Strip(5), kTestSteps));
  for (int expected : {1, 2, 3, 4, 0})
  {
    Click(5, 5);
    EXPECT_EQ(Value(kTestSteps), expected);
  }
}

TEST_F(Controls, KnobFullRangeNeedsGearingTimesItsHeight)
{
  struct Row
  {
    double gearing;
    float height;
    float travel;
    IMouseMod mod;
    double expectedChange;
  };
  // The full range takes gearing x height points of travel: 4 x 50 = 200, so 50 points give 0.25;
  // 32 x 20 = 640, so 80 points give 0.125; shift divides the change by ten; downward travel
  // lowers the value.
  const Row rows[] = {
    {4.0, 50.f, -200.f, {.L = true}, 1.0},   // 4 x 50 points up: the whole range
    {4.0, 50.f, -50.f, {.L = true}, 0.25},
    {32.0, 20.f, -80.f, {.L = true}, 0.125}, // the small knobs: 8 times the travel of gearing 4
    {4.0, 50.f, -50.f, {.L = true, .S = true}, 0.025}, // fine control
    {4.0, 50.f, 50.f, {.L = true}, -0.25},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.gearing);
    g->RemoveAllControls();
    auto* knob = Attach(new IBKnobControl(IRECT(0, 0, row.height, row.height), IBitmap(), kNoParameter,
                                          EDirection::Vertical, row.gearing));
    knob->SetValue(0.5);
    DragY(5, 5, row.travel, row.mod);
    // The clamp covers the first row, where 0.5 + 1.0 stops at 1.
    EXPECT_NEAR(knob->GetValue(), std::clamp(0.5 + row.expectedChange, 0.0, 1.0), 1e-9);
  }
}

TEST_F(Controls, DoubleClickSetsTheDefaultAndWheelSteps)
{
  auto* knob = AttachBound(new IBKnobRotaterControl(IRECT(0, 0, 40, 40), IBitmap(), kTestGain));
  plug.GetParam(kTestGain)->Set(9.0);
  plug.SendCurrentParamValuesFromDelegate();
  // Gain spans 36 dB from -24, so 9 dB sits at 33 / 36 of the range, and the angle runs from -130
  // through 260 degrees.
  EXPECT_NEAR(knob->GetAngle(), -130.f + 260.f * 33.f / 36.f, 1e-3);
  DblClick(20, 20);
  // The double click restores the default 0 dB, which is 24 / 36 of the range.
  EXPECT_EQ(Value(kTestGain), 0.0);
  EXPECT_NEAR(knob->GetAngle(), -130.f + 260.f * 24.f / 36.f, 1e-3);
  g->OnMouseWheel(20, 20, {}, 1.f);
  // One wheel notch moves the normalised value by 0.01, which is 0.36 dB of the 36 dB range.
  EXPECT_NEAR(Value(kTestGain), 0.36, 1e-9); // 1 % of 36 dB
}

TEST_F(Controls, RadioOptionsAreEqualPartsOfTheBounds)
{
  // The bounds are 173 points wide, so each of the two options is 86.5 wide and the first ends at
  // 184.5.
  auto* radio = AttachBound(new IVRadioButtonControl(IRECT(98, 3, 271, 22), kTestSwitch, {" ", " "}, "",
                                                     kDefaultStyle.WithShowValue(false), EVShape::Ellipse,
                                                     EDirection::Horizontal, 5.f));
  EXPECT_EQ(radio->GetOptionRect(0), IRECT(98, 3, 184.5f, 22));
  // These clicks test the border: 184.4 still picks option 0, and 184.5 already picks option 1.
  const std::pair<float, int> clicks[] = {{184.4f, 0}, {184.5f, 1}, {99.f, 0}, {270.9f, 1}};
  for (auto [x, expected] : clicks)
  {
    Click(x, 10);
    EXPECT_EQ(Value(kTestSwitch), expected) << x;
  }
}

TEST_F(Controls, CaptionShowsDisplayTextAndLabelAndAsksForAValue)
{
  // The last argument shows the label, so the caption reads value plus " dB"; the mode caption
  // passes false and shows the text alone.
  auto* withLabel = AttachBound(new ICaptionControl(IRECT(0, 0, 60, 20), kTestGain, kDefaultText, COLOR_TRANSPARENT, true));
  auto* mode = AttachBound(new ICaptionControl(IRECT(0, 30, 60, 50), kTestMode, kDefaultText, COLOR_TRANSPARENT, false));
  const std::pair<double, const char*> rows[] = {{-24.0, "-inf dB"}, {-23.9, "-23.9 dB"}, {0.0, "0.0 dB"}};
  for (auto [value, text] : rows)
  {
    plug.GetParam(kTestGain)->Set(value);
    plug.SendCurrentParamValuesFromDelegate();
    EXPECT_EQ(withLabel->GetCaptionStr(), text);
  }
  EXPECT_EQ(mode->GetCaptionStr(), "Fast");

  // A number: a text entry with the display text, whose commit sets the parameter.
  Click(10, 10);
  ASSERT_TRUE(g->IsTextEntryOpen());
  // The entry opens with the display text and no label; gain is 0 after the last row above.
  EXPECT_EQ(g->GetTextEntryControl().GetString(), "0.0");
  Key(kVK_NONE, "-");
  Key(kVK_NONE, "6");
  // The result is -6 and not a value built on "0.0", so the typed characters replace the opening
  // text.
  Key(kVK_RETURN);
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_DOUBLE_EQ(Value(kTestGain), -6.0);
  Click(10, 10);
  for (const char* c : {"-", "i", "n", "f"})
    Key(kVK_NONE, c);
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(kTestGain), -24.0); // a display text typed back gives its value
  Click(10, 10);
  Key(kVK_NONE, "x");
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(kTestGain), -24.0); // no number: unchanged

  // An enumeration: a menu of its display texts, the current one checked.
  Click(10, 40);
  ASSERT_TRUE(g->IsPopupMenuOpen());
  IPopupMenuControl& menu = g->GetPopupMenuControl();
  // The current mode is index 0, "Fast", so that item is the highlighted one.
  EXPECT_EQ(menu.GetHighlightedIdx(), 0);
  // Item 2 is "Slow"; a click at its centre picks it and closes the menu.
  const IRECT slow = menu.GetItemRect(2);
  Click(slow.MW(), slow.MH());
  EXPECT_FALSE(g->IsPopupMenuOpen());
  EXPECT_EQ(Value(kTestMode), 2);
  EXPECT_EQ(mode->GetCaptionStr(), "Slow");
}

TEST_F(Controls, RealTimeTextFormatsOneFloatChannelRecords)
{
  // Tag 2 is the tag the send helper writes into its records.
  auto* readout = Attach(new IRTTextControl<1, float>(IRECT(0, 0, 50, 20), "%0.2f", "", ""), 2);
  // The size is passed in as given, so the test can offer records of a size the control must
  // refuse.
  auto send = [&](float v, int size, int msgTag = kUpdateMessage) {
    ISenderData<1, float> record;
    record.ctrlTag = 2;
    record.vals[0] = v;
    plug.SendControlMsgFromDelegate(2, msgTag, size, &record);
  };
  EXPECT_EQ(readout->GetStr(), "");
  send(-3.256f, 16);
  EXPECT_EQ(readout->GetStr(), "-3.26");
  send(0.001f, 16);
  // "%0.2f" rounds 0.001 to "0.00".
  EXPECT_EQ(readout->GetStr(), "0.00");
  // A 12-byte record is refused while the 16-byte records above were taken, so the shown text
  // stays "0.00".
  send(-36.9f, 12); // too short: ignored
  send(-36.9f, 16, 1); // another message tag: ignored
  EXPECT_EQ(readout->GetStr(), "0.00");
  // While disabled, the control ignores updates; the next update after enabling is shown.
  readout->SetDisabled(true);
  send(-36.9f, 16);
  EXPECT_EQ(readout->GetStr(), "0.00");
  readout->SetDisabled(false);
  send(-36.9f, 16);
  EXPECT_EQ(readout->GetStr(), "-36.90");
  // No control has tag 9 and the data is null with size 0; this call only has to return without
  // effect.
  plug.SendControlMsgFromDelegate(9, kUpdateMessage, 0, nullptr); // no control under the tag
}

TEST_F(Controls, AddressControlOpensItsAddress)
{
  // The space and semicolon must reach the opener exactly as written.
  Attach(new IURLControl(IRECT(10, 10, 50, 20), "", "https://example.org/a b;c"));
  Click(20, 15);
  ASSERT_EQ(openedURLs.size(), 1u);
  EXPECT_EQ(openedURLs[0], "https://example.org/a b;c");
  // A string starting with '-' and an empty string are both refused before the opener is called,
  // so the count stays 1.
  EXPECT_FALSE(g->OpenURL("-oProxyCommand=x"));
  EXPECT_FALSE(g->OpenURL(""));
  EXPECT_EQ(openedURLs.size(), 1u);
}

TEST_F(Controls, SplashButtonsActAtTheEndOfTheirAnimation)
{
  std::vector<std::string> log;
  auto* button = Attach(new IVButtonControl(IRECT(0, 0, 30, 20), SplashClickActionFunc, "B"));
  button->SetAnimationEndActionFunction([&](IControl*) { log.push_back("end"); });
  auto* icon = Attach(new IBButtonControl(IRECT(40, 0, 60, 20), IBitmap(), [&](IControl*) { log.push_back("icon"); }));
  Click(10, 10);
  EXPECT_EQ(button->GetValue(), 1.0);
  // AdvanceMs moves the fixture clock and runs a frame; at 50 ms the splash animation has not
  // finished, so no action has run yet.
  AdvanceMs(50);
  EXPECT_TRUE(log.empty());
  // After 110 ms in all, the end action has run once and the button value is back to 0.
  AdvanceMs(60);
  EXPECT_EQ(log, std::vector<std::string>{"end"});
  EXPECT_EQ(button->GetValue(), 0.0);
  // The bitmap button's action runs on the press, and its value stays 1 until the release.
  g->OnMouseDown(50, 10, {.L = true});
  EXPECT_EQ(log.back(), "icon"); // on the press, without animation
  EXPECT_EQ(icon->GetValue(), 1.0);
  g->OnMouseUp(50, 10, {.L = true});
  EXPECT_EQ(icon->GetValue(), 0.0);
}

TEST_F(Controls, VectorKnobWithEditableValueOpensTheEntryFromItsValue)
{
  // The last argument makes the value text editable, so a click on its bounds opens a text entry.
  auto* knob = AttachBound(new IVKnobControl(IRECT(0, 0, 60, 80), kTestGain, "Gain", kDefaultStyle, true));
  knob->SetGearing(32);
  EXPECT_EQ(knob->GetGearing(), 32);
  // The vector knob sweeps 270 degrees from -135; 0 dB is 24 / 36 of the gain range.
  EXPECT_NEAR(knob->GetAngle(), -135.f + 270.f * 24.f / 36.f, 1e-3);
  EXPECT_EQ(knob->GetValueStr(), "0.0 dB");
  const IRECT value = knob->GetValueBounds();
  Click(value.MW(), value.MH());
  EXPECT_TRUE(g->IsTextEntryOpen());
  // Escape closes the entry without committing, so gain stays 0.
  Key(kVK_ESCAPE);
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_DOUBLE_EQ(Value(kTestGain), 0.0);
}
