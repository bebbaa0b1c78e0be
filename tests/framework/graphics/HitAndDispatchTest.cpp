// SPDX-License-Identifier: GPL-3.0-or-later
// The topmost-control hit rule, tags and groups, removal (also from inside a control's own
// handler), containers, and the gesture around a mouse press.

#include "framework/graphics/IContainerBase.h"
#include "framework/graphics/controls/IBKnobControl.h"
#include "framework/graphics/controls/ITextControl.h"
#include "tests/framework/graphics/GraphicsFixture.h"

namespace
{
// Records the presses it receives.
class Probe : public IControl
{
public:
  Probe(const IRECT& r, std::vector<std::string>& log, std::string name, int paramIdx = kNoParameter)
    : IControl(r, paramIdx), mLog(log), mName(std::move(name)) {}
  void Draw(IGraphics&) override {}
  void OnMouseDown(float, float, const IMouseMod&) override
  {
    mLog.push_back(mName);
    if (onDown)
      onDown(this);
  }
  std::function<void(Probe*)> onDown;

private:
  std::vector<std::string>& mLog;
  std::string mName;
};
} // namespace

class HitTest : public GraphicsFixture
{
protected:
  std::vector<std::string> log;
  Probe* Add(const IRECT& r, const char* name, int tag = kNoTag, const char* group = "")
  {
    return Attach(new Probe(r, log, name), tag, group);
  }
};

TEST_F(HitTest, TheLastAttachedControlUnderThePointerTakesThePress)
{
  Add({0, 0, 200, 100}, "background");
  Probe* middle = Add({10, 10, 60, 60}, "middle");
  Add({40, 40, 90, 90}, "top");
  Add({0, 0, 30, 30}, "text")->SetIgnoreMouse(true);
  struct Row
  {
    float x, y;
    const char* expected;
  };
  const Row rows[] = {
    {45, 45, "top"}, {20, 20, "middle"}, {5, 5, "background"}, // ignored text falls through
    {60, 20, "background"}, // right edge is outside
    {10, 10, "middle"},     // left and top edges inside
  };
  for (const Row& row : rows)
  {
    log.clear();
    Click(row.x, row.y);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], row.expected) << row.x << "," << row.y;
  }
  middle->Hide(true);
  EXPECT_EQ(g->GetMouseControl(20, 20)->GetRECT(), IRECT(0, 0, 200, 100));
  middle->Hide(false);
  middle->SetDisabled(true);
  EXPECT_EQ(g->GetMouseControl(20, 20)->GetRECT(), IRECT(0, 0, 200, 100));
  log.clear();
  Click(250, 20);
  EXPECT_TRUE(log.empty());
}

TEST_F(HitTest, TagsGroupsAndRemoval)
{
  Add({0, 0, 10, 10}, "a", 5, "group");
  Add({0, 0, 10, 10}, "b", kNoTag, "group");
  Add({0, 0, 10, 10}, "c", 66);
  int inGroup = 0;
  g->ForControlInGroup("group", [&](IControl&) { ++inGroup; });
  EXPECT_EQ(inGroup, 2);
  EXPECT_EQ(g->GetControlWithTag(kNoTag), nullptr);
  ASSERT_NE(g->GetControlWithTag(66), nullptr);
  g->RemoveControlWithTag(66);
  EXPECT_EQ(g->GetControlWithTag(66), nullptr);
  g->RemoveControlWithTag(66); // nothing left to remove
  EXPECT_EQ(g->NControls(), 2);
}

TEST_F(HitTest, AControlMayRemoveItselfAndItsContainerFromItsOwnHandler)
{
  auto* container = Attach(new IContainerBase({0, 0, 200, 100}));
  auto* child = new Probe({0, 0, 50, 50}, log, "child");
  container->AddChildControl(child, 66, "savePreset");
  auto* other = new Probe({100, 0, 150, 50}, log, "other");
  container->AddChildControl(other);
  ASSERT_EQ(g->NControls(), 3);
  EXPECT_EQ(child->GetParent(), container);

  child->onDown = [this](Probe*) { g->RemoveControlWithTag(66); };
  Click(10, 10); // under the sanitizer a use after free would show here
  EXPECT_EQ(g->GetControlWithTag(66), nullptr);
  EXPECT_EQ(container->NChildren(), 1);

  other->onDown = [this, container](Probe*) { g->RemoveControl(container); };
  Click(110, 10);
  EXPECT_EQ(g->NControls(), 0); // children go with their container
}

TEST_F(HitTest, ContainersAttachChildrenAddedBeforeThemselves)
{
  auto* container = new IContainerBase({0, 0, 200, 100});
  container->AddChildControl(new Probe({0, 0, 50, 50}, log, "early"), 7);
  EXPECT_EQ(g->NControls(), 0);
  Attach(container);
  EXPECT_EQ(g->NControls(), 2);
  EXPECT_NE(g->GetControlWithTag(7), nullptr);
  Click(10, 10);
  EXPECT_EQ(log, std::vector<std::string>{"early"}); // the container itself ignores the mouse
}

TEST_F(HitTest, APressOnABoundControlIsOneGestureForThePlugin)
{
  auto* knob = AttachBound(new IBKnobControl(IRECT(0, 0, 50, 50), IBitmap(), kTestGain));
  plug.events.clear();
  DragY(25, 25, -10);
  ASSERT_GE(plug.events.size(), 3u);
  EXPECT_EQ(plug.events.front().what, "begin");
  EXPECT_EQ(plug.events.back().what, "end");
  for (size_t i = 1; i + 1 < plug.events.size(); ++i)
    EXPECT_TRUE(plug.events[i].what == "set" || plug.events[i].what == "change");
  EXPECT_GT(Value(kTestGain), 0.0);
  EXPECT_NEAR(knob->GetValue(), plug.GetParam(kTestGain)->GetNormalized(), 0.002); // the parameter snaps to its step

  // Releasing the capture ends the gesture at once; the later release goes nowhere.
  plug.events.clear();
  g->OnMouseDown(25, 25, {.L = true});
  g->ReleaseMouseCapture();
  g->OnMouseDrag(25, 20, 0, -5, {.L = true});
  g->OnMouseUp(25, 20, {.L = true});
  ASSERT_EQ(plug.events.size(), 2u);
  EXPECT_EQ(plug.events[1].what, "end");
}
