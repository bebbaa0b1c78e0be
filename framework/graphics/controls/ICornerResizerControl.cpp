// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/ICornerResizerControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"

ICornerResizerControl::ICornerResizerControl(const IRECT& bounds, EUIResizerMode mode, bool,
                                             const IColor& color, const IColor& mouseOverColor, const IColor& dragColor)
  : IControl(bounds), mMode(mode), mColor(color), mMouseOverColor(mouseOverColor),
    mDragColor(dragColor)
{
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  // The drag colour wins over the hover colour, which wins over the normal one.
  const IColor& c = mMouseDown ? mDragColor : (mMouseIsOver ? mMouseOverColor : mColor);
  // The triangle joins the top-right, bottom-right and bottom-left corners, filling the
  // rectangle's lower-right half.
  g.FillTriangle(c, mRECT.R, mRECT.T, mRECT.R, mRECT.B, mRECT.L, mRECT.B);
}

void ICornerResizerControl::OnRescale()
{
  IGraphics* g = GetUI();
  // Only size mode moves the handle. The insets are those measured at the last press (0 before any
  // press, so flush in the corner), and the handle keeps its own width and height.
  if (!g || mMode != EUIResizerMode::Size)
    return;
  const IRECT b = g->GetBounds();
  SetTargetAndDrawRECTs(IRECT(b.R - mInsetR - mRECT.W(), b.B - mInsetB - mRECT.H(), b.R - mInsetR, b.B - mInsetB));
}

void ICornerResizerControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  IGraphics* g = GetUI();
  if (!g)
    return;
  mMouseDown = true;
  mInsetR = g->GetBounds().R - mRECT.R;
  mInsetB = g->GetBounds().B - mRECT.B;
  // The press is kept in pixels, points times draw scale, so later moves can be compared with it
  // even after a drag's own Resize calls change the scale.
  mDownPixelX = x * g->GetDrawScale();
  mDownPixelY = y * g->GetDrawScale();
  mDownScale = g->GetDrawScale();
  mDownWidth = g->Width();
  mDownHeight = g->Height();
  SetDirty(false);
}

void ICornerResizerControl::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  IGraphics* g = GetUI();
  // A press at the window's left or top edge leaves nothing to divide by, so the drag does
  // nothing.
  if (!g || mDownPixelX <= 0.f || mDownPixelY <= 0.f)
    return;
  // Ratios of the pointer's distance from the origin now and at the press, in unscaled pixels.
  const float ratio = std::max(x * g->GetDrawScale() / mDownPixelX, y * g->GetDrawScale() / mDownPixelY);
  // At scale 1, a press at (400, 300) and a pointer now at (500, 330) give ratios 1.25 and 1.1, so
  // 1.25. Scale mode then takes 1 × 1.25 within the limits, and size mode turns 800 × 600 into
  // 1000 × 750.
  if (!std::isfinite(ratio) || ratio <= 0.f)
    return;
  if (mMode == EUIResizerMode::Scale)
  {
    const float scale = std::clamp(mDownScale * ratio, g->GetMinScale(), g->GetMaxScale());
    g->Resize(g->Width(), g->Height(), scale);
  }
  else
  {
    // Size mode keeps the current draw scale and never goes below 1 × 1.
    g->Resize(std::max(1, static_cast<int>(static_cast<float>(mDownWidth) * ratio)),
              std::max(1, static_cast<int>(static_cast<float>(mDownHeight) * ratio)), g->GetDrawScale());
  }
}
