// SPDX-License-Identifier: GPL-3.0-or-later
// Frames: a full repaint on open, resize and scale change; otherwise only the dirty controls'
// rectangles, with every control beneath them redrawn; and the window size at a scale.

#include "framework/graphics/drawing/CairoCanvas.h"
#include "tests/framework/graphics/GraphicsFixture.h"

namespace
{
// Counts its draws; optionally stays dirty (as a meter that redraws every frame).
class Counter : public IControl
{
public:
  Counter(const IRECT& r, bool alwaysDirty = false) : IControl(r), mAlwaysDirty(alwaysDirty) {}
  void Draw(IGraphics& g) override
  {
    ++draws;
    g.FillRect(COLOR_RED, mRECT);
    if (mAlwaysDirty)
      SetDirty(false);
  }
  int draws = 0;

private:
  bool mAlwaysDirty;
};
} // namespace

using Frames = GraphicsFixture;

TEST_F(Frames, OnlyDirtyRectanglesAreRedrawn)
{
  auto* background = Attach(new Counter({0, 0, 200, 100}));
  auto* left = Attach(new Counter({10, 10, 30, 30}));
  auto* right = Attach(new Counter({150, 10, 170, 30}));
  auto* meter = Attach(new Counter({60.25f, 60, 80, 80}, true));

  g->Frame();
  EXPECT_EQ(g->GetDrawStats().fullRepaints, 1);
  EXPECT_EQ(background->draws + left->draws + right->draws + meter->draws, 4);

  // The meter keeps itself dirty: each frame redraws its pixels and what lies beneath.
  g->ResetDrawStats();
  for (int i = 0; i < 3; ++i)
    g->Frame();
  EXPECT_EQ(g->GetDrawStats().frames, 3);
  EXPECT_EQ(g->GetDrawStats().fullRepaints, 0);
  EXPECT_EQ(g->GetDrawStats().lastRegion, std::vector<IRECT>{IRECT(60, 60, 80, 80)}); // whole pixels
  EXPECT_EQ(left->draws, 1);
  EXPECT_EQ(right->draws, 1);
  EXPECT_EQ(background->draws, 4);

  // Two separate dirty controls: two rectangles, neither touching the third.
  left->SetDirty(false);
  right->SetDirty(false);
  g->Frame();
  EXPECT_EQ(g->GetDrawStats().lastRegion.size(), 3u);
  EXPECT_EQ(left->draws, 2);
  EXPECT_EQ(right->draws, 2);

  // Overlapping dirty rectangles merge into one.
  left->SetRECT({20, 20, 70, 70});
  g->Frame();
  const auto& region = g->GetDrawStats().lastRegion;
  ASSERT_EQ(region.size(), 1u);
  EXPECT_EQ(region[0], IRECT(10, 10, 80, 80)); // the old place, the new place and the meter
}

TEST_F(Frames, NothingDirtyDrawsNothingAndRemovalRepaintsTheArea)
{
  auto* background = Attach(new Counter({0, 0, 200, 100}));
  Attach(new Counter({10, 10, 30, 30}), 3);
  g->Frame();
  g->ResetDrawStats();
  EXPECT_TRUE(g->Frame().empty());
  EXPECT_EQ(g->GetDrawStats().frames, 0);
  g->RemoveControlWithTag(3);
  g->Frame();
  EXPECT_EQ(g->GetDrawStats().lastRegion, std::vector<IRECT>{IRECT(10, 10, 30, 30)});
  EXPECT_EQ(background->draws, 2);
}

TEST_F(Frames, ResizeAndScaleRepaintEverythingAndSizeTheWindow)
{
  Attach(new Counter({0, 0, 200, 100}));
  g->Frame();
  g->ResetDrawStats();
  g->Resize(200, 100, 1.f); // unchanged: nothing happens
  EXPECT_TRUE(g->Frame().empty());

  std::vector<std::pair<int, int>> windowSizes;
  g->SetWindowResizeFunction([&](int w, int h) { windowSizes.emplace_back(w, h); });
  struct Row
  {
    int w, h;
    float drawScale, screenScale;
    int windowW, windowH;
  };
  const Row rows[] = {
    {899, 500, 1.5f, 1.f, 1348, 750}, // 899 x 1.5 truncated
    {899, 500, 0.7f, 1.f, 629, 350},
    {899, 500, 2.f, 1.f, 1798, 1000},
    {899, 500, 1.5f, 1.25f, 1685, 937},
  };
  for (const Row& row : rows)
  {
    g->SetScreenScale(row.screenScale);
    g->Resize(row.w, row.h, row.drawScale);
    EXPECT_EQ(g->WindowWidth(), row.windowW);
    EXPECT_EQ(g->WindowHeight(), row.windowH);
    EXPECT_EQ(g->GetCanvas().PixelWidth(), row.windowW);
    g->Frame();
  }
  EXPECT_EQ(g->GetDrawStats().fullRepaints, 4);
  ASSERT_FALSE(windowSizes.empty());
  EXPECT_EQ(windowSizes.back(), std::make_pair(1685, 937));
  EXPECT_EQ(delegate.GetDrawScale(), 1.5);
}

TEST_F(Frames, CornerResizerScalesTheEditorWithinItsLimits)
{
  g->Resize(899, 500, 1.f);
  g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_GRAY, COLOR_GRAY, COLOR_GRAY, 20.f);
  IControl* resizer = g->GetControl(g->NControls() - 1);
  EXPECT_EQ(resizer->GetRECT(), IRECT(880, 481, 898, 499));
  struct Row
  {
    float toX, toY; // in pixels of the start scale 1
    float scale;
  };
  const Row rows[] = {{1780, 990, 2.f}, {445, 240, 0.5f}, {100, 100, 0.5f}, {5000, 10, 4.f}, {1335, 600, 1.5f}};
  for (const Row& row : rows)
  {
    g->Resize(899, 500, 1.f);
    g->OnMouseDown(890, 495, {.L = true});
    // The window converts pixels to points at the scale of the moment.
    g->OnMouseDrag(row.toX / g->GetDrawScale(), row.toY / g->GetDrawScale(), 1, 1, {.L = true});
    g->OnMouseUp(row.toX / g->GetDrawScale(), row.toY / g->GetDrawScale(), {.L = true});
    EXPECT_NEAR(g->GetDrawScale(), row.scale, 1e-5) << row.toX;
    EXPECT_EQ(g->Width(), 899); // scale mode: the layout keeps its points
  }
}
