// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard control off-screen: how a key steps a parameter of each shape; Tab and Shift+Tab walk
// the stops in attach order past what takes no keys; every key's change of a knob, a switch, a
// list, a caption and a radio button reaches the plug-in as one gesture (begin, change, end), as
// a mouse change does; Space and Return act as a click; an open text entry or menu takes the keys
// first; a press moves a shown focus; the ring is drawn round the focused control at any scale and
// the place it leaves is redrawn.

#include <string>
#include <vector>

#include "framework/graphics/KeyStep.h"
#include "framework/graphics/controls/IBSwitchControl.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/ITextControl.h"
#include "framework/graphics/controls/ITextEntryControl.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "framework/graphics/controls/IVKnobControl.h"
#include "framework/graphics/controls/IVRadioButtonControl.h"
#include "framework/plug/IParam.h"
#include "tests/framework/graphics/GraphicsFixture.h"

namespace
{
IKeyPress Press(int vk, bool shift = false, bool ctrl = false)
{
  return IKeyPress(vk, vk == kVK_SPACE ? " " : "", shift, ctrl);
}

TEST(KeyStep, StepsFollowTheShapeAndLandOnTheParametersSteps)
{
  IParam gain;     // linear, 36 dB of travel, shown in tenths
  gain.InitDouble("Gain", 0.0, -24.0, 12.0, 0.1, "dB");
  IParam release;  // exponential: equal ratios
  release.InitDouble("Release", 320.0, 50.0, 2000.0, 1.0, "ms", 0, "", IParam::kShapeExponential);
  IParam steps;    // five whole values
  steps.InitInt("Steps", 0, 0, 4);
  const char* const texts[] = {"Fast", "Medium", "Slow"};
  IParam list;
  list.InitEnum("Mode", 0, texts);

  struct Case
  {
    const IParam* param;
    double from;
    IKeyPress key;
    double to;
  };
  const Case cases[] = {
    {&gain, 0.0, Press(kVK_UP), 0.4},            // 0.36 dB, onto the tenths
    {&gain, 0.0, Press(kVK_RIGHT), 0.4},
    {&gain, 0.0, Press(kVK_DOWN), -0.4},
    {&gain, 0.0, Press(kVK_LEFT), -0.4},
    {&gain, 0.0, Press(kVK_UP, true), 0.1},      // fine: one step of the parameter
    {&gain, 0.0, Press(kVK_DOWN, true), -0.1},
    {&gain, 0.0, Press(kVK_PRIOR), 3.6},
    {&gain, 0.0, Press(kVK_NEXT), -3.6},
    {&gain, 0.36, Press(kVK_UP, true), 0.4},     // a value between the steps moves to the next one
    {&gain, 0.34, Press(kVK_DOWN, true), 0.3},
    {&gain, 11.9, Press(kVK_PRIOR), 12.0},
    {&gain, 12.0, Press(kVK_UP), 12.0},          // the end of the range
    {&gain, -24.0, Press(kVK_NEXT), -24.0},
    {&release, 320.0, Press(kVK_UP), 332.0},     // x 40^0.01
    {&release, 320.0, Press(kVK_UP, true), 321.0},
    {&release, 320.0, Press(kVK_PRIOR), 463.0},  // x 40^0.1
    {&release, 1000.0, Press(kVK_DOWN), 964.0},
    {&steps, 0.0, Press(kVK_UP), 1.0},           // a step too small moves one whole value
    {&steps, 2.0, Press(kVK_NEXT), 1.0},
    {&steps, 2.0, Press(kVK_DOWN, true), 1.0},
    {&list, 2.0, Press(kVK_UP), 2.0},
    {&list, 1.0, Press(kVK_PRIOR), 2.0},
    {&gain, 0.0, Press(kVK_UP, false, true), 0.0}, // Control: the host's shortcut
    {&gain, 0.0, Press(kVK_HOME), 0.0},          // not a stepping key
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.param->GetName()) + " from " + std::to_string(c.from) + ", key " +
                 std::to_string(c.key.VK) + (c.key.S ? " with Shift" : ""));
    const double from = c.param->ToNormalized(c.from);
    const double to = StepNormalizedValue(*c.param, from, KeyStepRequest(c.key));
    EXPECT_NEAR(c.param->FromNormalized(to), c.to, 1e-9);
  }
}

// A knob, a switch, a list and a caption of the test plug-in's parameters among controls that
// take no keys, a radio button and a button.
class KeyboardFocus : public GraphicsFixture
{
protected:
  KeyboardFocus()
  {
    Attach(new ITextControl(IRECT(140, 50, 190, 60), "display"));
    knob = Attach(new IVKnobControl(IRECT(10, 10, 40, 40), kTestGain));
    Attach(new IVKnobControl(IRECT(10, 10, 40, 40), kTestGain))->SetWantsKeyFocus(false); // a layer over it
    Attach(new IVKnobControl(IRECT(10, 50, 40, 80), kTestSteps))->Hide(true);
    sw = Attach(new IBSwitchControl(IRECT(50, 10, 70, 30), IBitmap(), kTestSwitch));
    Attach(new IBSwitchControl(IRECT(50, 50, 70, 70), IBitmap(), kTestSwitch))->SetDisabled(true);
    list = Attach(new ICaptionControl(IRECT(80, 10, 130, 25), kTestMode));
    caption = Attach(new ICaptionControl(IRECT(80, 30, 130, 45), kTestGain));
    radio = Attach(new IVRadioButtonControl(IRECT(10, 85, 130, 98), kTestSteps, {"0", "1", "2", "3", "4"}, "",
                                            kDefaultStyle, EVShape::Ellipse, EDirection::Horizontal));
    Attach(new IVButtonControl(IRECT(140, 10, 190, 25), EmptyClickActionFunc));
    button = Attach(new IVButtonControl(IRECT(140, 30, 190, 45), [this](IControl*) { ++clicks; }));
    plug.SendCurrentParamValuesFromDelegate();
  }

  void Set(int param, double value)
  {
    plug.GetParam(param)->Set(value);
    plug.SendCurrentParamValuesFromDelegate();
  }
  // What the plug-in heard since the last call, as "begin set change end ...".
  std::string Heard()
  {
    std::string s;
    for (const TestPlug::Event& e : plug.events)
      s += (s.empty() ? "" : " ") + e.what;
    plug.events.clear();
    return s;
  }
  bool Key(const IKeyPress& key) { return g->OnKeyDown(0.f, 0.f, key); }

  IVKnobControl* knob;
  IBSwitchControl* sw;
  ICaptionControl* list;
  ICaptionControl* caption;
  IVRadioButtonControl* radio;
  IVButtonControl* button;
  int clicks = 0;
};

TEST_F(KeyboardFocus, TabWalksTheStopsInAttachOrderAndEscapeLeaves)
{
  const std::vector<IControl*> stops = {knob, sw, list, caption, radio, button};
  EXPECT_EQ(g->GetFocusedControl(), nullptr);
  for (int round = 0; round < 2; ++round)
    for (IControl* stop : stops)
    {
      EXPECT_TRUE(Key(Press(kVK_TAB)));
      EXPECT_EQ(g->GetFocusedControl(), stop);
    }
  EXPECT_TRUE(Key(Press(kVK_ESCAPE)));
  EXPECT_EQ(g->GetFocusedControl(), nullptr);
  for (auto it = stops.rbegin(); it != stops.rend(); ++it)
  {
    EXPECT_TRUE(Key(Press(kVK_TAB, true)));
    EXPECT_EQ(g->GetFocusedControl(), *it);
  }
  // A stop that hides keeps its place in the order and takes no keys meanwhile.
  g->SetFocusedControl(list);
  list->Hide(true);
  EXPECT_FALSE(Key(Press(kVK_UP)));
  EXPECT_FALSE(Key(Press(kVK_ESCAPE)));
  EXPECT_TRUE(Key(Press(kVK_TAB)));
  EXPECT_EQ(g->GetFocusedControl(), caption);
  // Removed, it loses the focus; a control that is no stop cannot take it.
  g->RemoveControl(caption);
  EXPECT_EQ(g->GetFocusedControl(), nullptr);
  EXPECT_FALSE(g->SetFocusedControl(g->GetControl(0)));
  // Without the focus, keys go to the control under the pointer as before: nothing steps.
  EXPECT_FALSE(Key(Press(kVK_UP)));
}

TEST_F(KeyboardFocus, EveryKeyChangeIsOneGestureAsAMouseChangeIs)
{
  struct Case
  {
    const char* what;
    IControl* control;
    int param;
    double from;
    IKeyPress key;
    double to;
    const char* heard;
  };
  const char* gesture = "begin set change end";
  const Case cases[] = {
    {"knob", knob, kTestGain, 0.0, Press(kVK_UP), 0.4, gesture},
    {"knob", knob, kTestGain, 0.0, Press(kVK_LEFT, true), -0.1, gesture},
    {"knob", knob, kTestGain, 0.0, Press(kVK_NEXT), -3.6, gesture},
    {"knob", knob, kTestGain, 5.0, Press(kVK_HOME), 0.0, gesture},   // the default, as a double click
    {"knob", knob, kTestGain, 5.0, Press(kVK_DELETE), 0.0, gesture},
    {"knob", knob, kTestGain, 12.0, Press(kVK_UP), 12.0, ""},        // nothing changes, nothing is sent
    {"knob", knob, kTestGain, 0.0, Press(kVK_HOME), 0.0, ""},
    {"knob", knob, kTestGain, 0.0, Press(kVK_SPACE), 0.0, ""},
    {"switch", sw, kTestSwitch, 0.0, Press(kVK_SPACE), 1.0, gesture}, // a click
    {"switch", sw, kTestSwitch, 1.0, Press(kVK_RETURN), 0.0, gesture},
    {"switch", sw, kTestSwitch, 0.0, Press(kVK_UP), 1.0, gesture},
    {"switch", sw, kTestSwitch, 1.0, Press(kVK_UP), 1.0, ""},         // arrows do not wrap round
    {"switch", sw, kTestSwitch, 1.0, Press(kVK_HOME), 0.0, gesture},
    {"list", list, kTestMode, 0.0, Press(kVK_RIGHT), 1.0, gesture},
    {"list", list, kTestMode, 1.0, Press(kVK_PRIOR), 2.0, gesture},
    {"list", list, kTestMode, 0.0, Press(kVK_DOWN), 0.0, ""},
    {"caption", caption, kTestGain, -24.0, Press(kVK_UP), -23.6, gesture},
    {"caption", caption, kTestGain, -6.0, Press(kVK_DELETE), 0.0, gesture},
    {"radio", radio, kTestSteps, 0.0, Press(kVK_RIGHT), 1.0, gesture},
    {"radio", radio, kTestSteps, 4.0, Press(kVK_SPACE), 0.0, gesture}, // a click wraps round
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.from) + ", key " + std::to_string(c.key.VK));
    Set(c.param, c.from);
    ASSERT_TRUE(g->SetFocusedControl(c.control));
    plug.events.clear();
    Key(c.key);
    EXPECT_NEAR(Value(c.param), c.to, 1e-9);
    EXPECT_EQ(Heard(), c.heard);
    // Every control of the parameter shows the new value.
    if (c.param == kTestGain)
    {
      EXPECT_EQ(knob->GetValue(), plug.GetParam(kTestGain)->GetNormalized());
      EXPECT_EQ(caption->GetCaptionStr(), plug.GetParam(kTestGain)->GetDisplay() + " dB");
    }
  }
}

TEST_F(KeyboardFocus, SpaceAndReturnActAsAClickAndTheEntryOrMenuTakesTheKeysFirst)
{
  // A caption's text entry, opened with Return: Tab, the arrows and Escape belong to it.
  g->SetFocusedControl(caption);
  EXPECT_TRUE(Key(Press(kVK_RETURN)));
  ASSERT_TRUE(g->IsTextEntryOpen());
  EXPECT_EQ(g->GetTextEntryControl().GetString(), "0.0");
  Key(Press(kVK_TAB));
  Key(Press(kVK_UP));
  EXPECT_EQ(g->GetFocusedControl(), caption);
  EXPECT_EQ(Value(kTestGain), 0.0);
  Key(IKeyPress(kVK_NONE, "-"));
  Key(IKeyPress(kVK_NONE, "6"));
  plug.events.clear();
  Key(Press(kVK_RETURN));
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_EQ(Value(kTestGain), -6.0);
  EXPECT_EQ(Heard(), "begin set change end");
  Key(Press(kVK_SPACE));
  ASSERT_TRUE(g->IsTextEntryOpen());
  Key(IKeyPress(kVK_SPACE, " ")); // typed text keeps its spaces
  EXPECT_EQ(g->GetTextEntryControl().GetString(), " ");
  Key(Press(kVK_ESCAPE));         // leaves the entry, then the focus
  EXPECT_FALSE(g->IsTextEntryOpen());
  EXPECT_EQ(g->GetFocusedControl(), caption);
  Key(Press(kVK_ESCAPE));
  EXPECT_EQ(g->GetFocusedControl(), nullptr);

  // A list's menu, opened with Space at the checked entry: Down and Return choose the next one.
  g->SetFocusedControl(list);
  Key(Press(kVK_SPACE));
  ASSERT_TRUE(g->IsPopupMenuOpen());
  Key(Press(kVK_DOWN));
  plug.events.clear();
  Key(Press(kVK_RETURN));
  EXPECT_FALSE(g->IsPopupMenuOpen());
  EXPECT_EQ(Value(kTestMode), 1.0);
  EXPECT_EQ(Heard(), "begin set change end");

  // A button is pressed and released: its action runs once, its splash starts at its centre.
  g->SetFocusedControl(button);
  Key(Press(kVK_RETURN));
  EXPECT_EQ(clicks, 1);
  float x = 0.f, y = 0.f;
  g->GetMouseDownPoint(x, y);
  EXPECT_EQ(x, button->GetFocusRECT().MW());
  EXPECT_EQ(y, button->GetFocusRECT().MH());
  Key(Press(kVK_SPACE, false, true)); // Control+Space is the host's
  EXPECT_EQ(clicks, 1);
}

TEST_F(KeyboardFocus, APressMovesAShownFocusAndADragHoldsTheKeysBack)
{
  Click(60, 20);
  EXPECT_EQ(g->GetFocusedControl(), nullptr); // mouse use alone shows no ring
  g->SetFocusedControl(knob);
  Click(60, 20);
  EXPECT_EQ(g->GetFocusedControl(), sw);
  Click(165, 55); // the display text takes no keys: the focus stays
  EXPECT_EQ(g->GetFocusedControl(), sw);

  // While a drag holds the knob's gesture open, a key starts no second gesture on it.
  g->SetFocusedControl(knob);
  plug.events.clear();
  g->OnMouseDown(25, 25, {.L = true});
  g->OnMouseDrag(25, 20, 0, -5, {.L = true});
  Key(Press(kVK_UP));
  g->OnMouseUp(25, 20, {.L = true});
  EXPECT_EQ(Heard(), "begin set change end");
}

TEST_F(KeyboardFocus, TheRingGoesRoundTheFocusedControlAtEveryScaleAndLeavesNothingBehind)
{
  const IColor ring(255, 255, 0, 0);
  g->SetBackgroundColor(COLOR_BLACK);
  g->SetFocusRingStyle(ring, 2.f, 2.f);
  // The switch draws nothing (no film strip): what is red is the ring, a circle of radius 13
  // (10 + 2 gap + half the line) round its centre (60, 20), its line from 6 to 8 above it; the
  // knob's ring is a circle round (25, 25) with the same line at its top.
  auto red = [&](float xPt, float yPt) {
    const float s = g->GetTotalScale();
    const IColor c = PixelAt(*g, static_cast<int>(xPt * s), static_cast<int>(yPt * s));
    return c.R > 150 && c.G < 80;
  };
  for (const float scale : {1.f, 2.f, 0.5f})
  {
    SCOPED_TRACE("scale " + std::to_string(scale));
    g->Resize(200, 100, scale);
    g->SetFocusedControl(sw);
    g->Frame();
    EXPECT_EQ(g->GetFocusRingRECT(), sw->GetRECT().GetPadded(2.f + std::max(2.f, 1.5f / scale)));
    EXPECT_TRUE(red(60.f, 7.25f));
    EXPECT_TRUE(red(72.75f, 20.f));
    EXPECT_FALSE(red(60.f, 20.f));
    // Moved to the knob: the switch's ring area is redrawn and is black again.
    g->SetFocusedControl(knob);
    g->Frame();
    EXPECT_FALSE(red(60.f, 7.25f));
    EXPECT_TRUE(red(25.f, 7.25f));
    // The focused control redrawing itself redraws its ring too, which stays.
    knob->SetDirty(false);
    g->Frame();
    bool ringRedrawn = false;
    for (const IRECT& r : g->GetDrawStats().lastRegion)
      ringRedrawn = ringRedrawn || r.Contains(g->GetFocusRingRECT());
    EXPECT_TRUE(ringRedrawn);
    EXPECT_TRUE(red(25.f, 7.25f));
    // Escape takes the ring away.
    Key(Press(kVK_ESCAPE));
    g->Frame();
    EXPECT_FALSE(red(25.f, 7.25f));
  }
}
} // namespace
