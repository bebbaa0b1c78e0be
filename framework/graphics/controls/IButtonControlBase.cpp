#include "framework/graphics/controls/IButtonControlBase.h"

IButtonControlBase::IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc)
  : IControl(bounds, kNoParameter, std::move(actionFunc))
{
  mDblAsSingleClick = true;
}

void IButtonControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  SetValue(1.0);
  SetDirty(true);
}

void IButtonControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  if (!GetAnimationRunning())
    SetValue(0.0);
  SetDirty(false);
}

void IButtonControlBase::OnEndAnimation()
{
  SetValue(0.0);
  IControl::OnEndAnimation();
}
