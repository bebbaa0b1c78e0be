// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the editor through the delegate, values and messages from the plug-in to
// the controls, and the controls' changes back to the plug-in with its coupling rules.

#include "framework/graphics/controls/IBKnobControl.h"
#include "framework/graphics/controls/ICaptionControl.h"
#include "framework/graphics/controls/IRTTextControl.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"

namespace
{
// Counts how often the delegate calls the factory and the layout, so the tests can check when the
// editor is rebuilt.
class EditorDelegate : public ::testing::Test
{
protected:
  EditorDelegate()
  {
    delegate.SetGraphicsFactory([this](IGEditorDelegate& d) {
      ++factoryCalls;
      // The draw scale depends on gain at the moment of opening: 2 if gain is positive, else 1.
      return MakeGraphics(d, 899, 500, 60, static_cast<float>(plug.GetParam(kTestGain)->Value() > 0 ? 2.0 : 1.0));
    });
    delegate.SetLayoutFunction([this](IGraphics& g) {
      ++layoutCalls;
      // If the graphics already has controls, the layout returns early, so running it again adds
      // no duplicates.
      if (g.NControls() > 0)
        return;
      g.AttachControl(new IBKnobControl(IRECT(0, 0, 50, 50), IBitmap(), kTestGain));
      g.AttachControl(new ICaptionControl(IRECT(0, 60, 50, 80), kTestGain));
      g.AttachControl(new IBKnobControl(IRECT(60, 0, 110, 50), IBitmap(), kTestSteps));
      // Tag 0 lets control messages sent to tag 0 reach this readout.
      g.AttachControl(new IRTTextControl<1, float>(IRECT(0, 90, 50, 110)), 0);
    });
  }
  // Members are destroyed in reverse order, so the delegate, built from plug, goes before plug.
  TestPlug plug;
  IGEditorDelegate delegate{plug};
  int factoryCalls = 0;
  int layoutCalls = 0;
};
} // namespace

TEST_F(EditorDelegate, OpeningBuildsTheEditorAndSendsEveryCurrentValue)
{
  // Gain is set before opening, so the factory picks scale 2, and the knob gets (6 + 24) / 36 = 30
  // / 36.
  plug.GetParam(kTestGain)->Set(6.0);
  IGraphics* g = delegate.OpenEditor();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(plug.GetEditor(), &delegate);
  EXPECT_EQ(g->NControls(), 4);
  EXPECT_EQ(g->GetDrawScale(), 2.f);
  EXPECT_NEAR(g->GetControl(0)->GetValue(), 30.0 / 36.0, 1e-12);
  EXPECT_EQ(static_cast<ICaptionControl*>(g->GetControl(1))->GetCaptionStr(), "6.0 dB");
  // A second open returns the same graphics without calling the factory again.
  EXPECT_EQ(delegate.OpenEditor(), g); // already open
  EXPECT_EQ(factoryCalls, 1);
}

TEST_F(EditorDelegate, ValuesFromThePluginReachEveryControlOfTheParameter)
{
  IGraphics* g = delegate.OpenEditor();
  plug.GetParam(kTestGain)->Set(-24.0);
  // -24 is the bottom of the range, so it maps to 0 and the caption shows the display text "-inf"
  // with the label.
  plug.SendParameterValueFromDelegate(kTestGain, -24.0, false);
  EXPECT_EQ(g->GetControl(0)->GetValue(), 0.0);
  EXPECT_EQ(static_cast<ICaptionControl*>(g->GetControl(1))->GetCaptionStr(), "-inf dB");
  ISenderData<1, float> record;
  record.vals[0] = 1.5f;
  plug.SendControlMsgFromDelegate(0, kUpdateMessage, sizeof(record), &record);
  EXPECT_EQ(static_cast<ITextControl*>(g->GetControl(3))->GetStr(), "1.50");
}

TEST_F(EditorDelegate, AControlChangeRunsTheCouplingAndEveryControlFollows)
{
  // A coupling rule: the gain sets the steps parameter directly, then refreshes the editor.
  plug.onChange = [this](int paramIdx) {
    if (paramIdx != kTestGain)
      return;
    // Positive gain sets steps to 4, its maximum, and anything else sets 0; the send that follows
    // pushes the new values to every control.
    plug.GetParam(kTestSteps)->Set(plug.GetParam(kTestGain)->Value() > 0.0 ? 4 : 0);
    plug.SendCurrentParamValuesFromDelegate();
  };
  IGraphics* g = delegate.OpenEditor();
  plug.events.clear();
  g->OnMouseDown(25, 25, {.L = true});
  g->OnMouseDrag(25, 15, 0, -10, {.L = true});
  g->OnMouseUp(25, 15, {.L = true});
  // A single drag step gives exactly one "set", between "begin" and "end", and the "change" comes
  // from OnParamChange.
  ASSERT_EQ(plug.events.size(), 4u);
  EXPECT_EQ(plug.events[0].what, "begin");
  EXPECT_EQ(plug.events[1].what, "set");
  EXPECT_EQ(plug.events[2].what, "change");
  EXPECT_EQ(plug.events[2].paramIdx, kTestGain);
  EXPECT_EQ(plug.events[3].what, "end");
  EXPECT_NEAR(plug.GetParam(kTestGain)->Value(), 1.8, 1e-9); // 10 / (50 x 4) of 36 dB
  // The coupling set steps to 4, the top of 0..4, so its knob reads 1.0.
  EXPECT_EQ(g->GetControl(2)->GetValue(), 1.0);             // the coupled parameter's knob
  EXPECT_EQ(static_cast<ICaptionControl*>(g->GetControl(1))->GetCaptionStr(), "1.8 dB");
}

TEST_F(EditorDelegate, ClosingDestroysTheControlsAndLaterMessagesAreDropped)
{
  delegate.OpenEditor();
  delegate.CloseEditor();
  EXPECT_EQ(delegate.GetUI(), nullptr);
  EXPECT_EQ(plug.GetEditor(), nullptr);
  float value = 1.f;
  // Once closed, both sends must be dropped without touching the destroyed controls.
  plug.SendControlMsgFromDelegate(0, kUpdateMessage, 4, &value);
  plug.SendParameterValueFromDelegate(kTestGain, 0.5, true);
  delegate.CloseEditor(); // closing twice is harmless
  IGraphics* reopened = delegate.OpenEditor();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->NControls(), 4); // built anew
  // The layout runs once per open, and the new graphics starts empty, so it attaches all four
  // controls again.
  EXPECT_EQ(layoutCalls, 2);

  IGEditorDelegate noFactory(plug);
  // With no graphics factory set, opening yields null.
  EXPECT_EQ(noFactory.OpenEditor(), nullptr);
}

TEST(InstalledEditor, ThePluginOwnsItsGraphicsEditorAndClosesItWhenDestroyed)
{
  auto plug = std::make_unique<TestPlug>();
  EXPECT_EQ(GetGraphicsEditor(*plug), nullptr);
  IGEditorDelegate& editor = InstallGraphicsEditor(*plug);
  // A second install returns the editor already installed.
  EXPECT_EQ(&InstallGraphicsEditor(*plug), &editor); // installed once
  editor.SetGraphicsFactory([](IGEditorDelegate& d) { return MakeGraphics(d, 100, 50, 60, 1.f); });
  editor.SetLayoutFunction([](IGraphics& g) { g.AttachControl(new IBKnobControl(IRECT(0, 0, 50, 50), IBitmap(), kTestGain)); });
  ASSERT_EQ(GetGraphicsEditor(*plug), &editor);
  ASSERT_NE(GetGraphicsEditor(*plug)->OpenEditor(), nullptr);
  EXPECT_EQ(plug->GetEditor(), &editor);
  plug.reset(); // with the editor open: its controls go before the parameters (the sanitizer build checks)
}
