// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IKnobControlBase.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"

// A gearing that is zero, negative or NaN falls back to kDefaultGearing, so the drag never divides
// by it.
IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
  : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing > 0.0 ? gearing : kDefaultGearing)
{
  mWantsKeyFocus = true;
}

void IKnobControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  // The drag accumulates from the value at the press instead of reading the value back on each
  // move.
  mMouseDragValue = GetValue();
  if (GetUI())
    GetUI()->HideMouseCursor(true);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  if (GetUI())
    GetUI()->HideMouseCursor(false);
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  const double gearing = (mod.S || mod.C) ? mGearing * kFineGearingFactor : mGearing;
  const IRECT drag = GetKnobDragBounds();
  // Screen y grows downward, so dY is negated to make upward travel increase the value. With
  // height 50, gearing 4 and dY -10, the drag adds 10 / 50 / 4 = 0.05; bounds of zero size change
  // nothing.
  if (mDirection == EDirection::Vertical)
  {
    if (drag.H() > 0.f)
      mMouseDragValue += static_cast<double>(-dY) / static_cast<double>(drag.H()) / gearing;
  }
  else if (drag.W() > 0.f)
  {
    mMouseDragValue += static_cast<double>(dX) / static_cast<double>(drag.W()) / gearing;
  }
  // Clamped on every move, so after pushing past an end the value turns back as soon as the
  // pointer does.
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  SetValue(mMouseDragValue);
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  // Three notches add 3 × 0.01 = 0.03 of the range; fine control divides the step by the fine
  // factor.
  const double step = (mod.S || mod.C) ? kWheelStep / kFineGearingFactor : kWheelStep;
  SetValue(std::clamp(GetValue() + step * static_cast<double>(d), 0.0, 1.0));
  SetDirty(true);
}
