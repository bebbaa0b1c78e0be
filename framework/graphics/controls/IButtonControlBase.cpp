// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IButtonControlBase.h"

// Buttons drive no parameter; the value only tracks pressed or released.
IButtonControlBase::IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc)
  : IControl(bounds, kNoParameter, std::move(actionFunc))
{
  mDblAsSingleClick = true;
  mWantsKeyFocus = true;
}

bool IButtonControlBase::HasKeyAction() const
{
  const IActionFunction& action = GetActionFunction();
  if (!action)
    return false;
  // target() gives a pointer only when the action was stored as a plain function pointer; a lambda
  // or other callable gives null and counts as an action, so only the empty click function itself
  // is excluded.
  const auto* function = action.target<void (*)(IControl*)>();
  return !function || *function != &EmptyClickActionFunc;
}

bool IButtonControlBase::OnFocusKeyDown(const IKeyPress& key)
{
  if (!IsClickKey(key))
    return false;
  // The press and release arrive at the centre of the target rectangle with the left button, as a
  // mouse click would.
  const IRECT r = GetTargetRECT();
  OnMouseDown(r.MW(), r.MH(), {.L = true});
  // The press's action may have removed the button (a menu choice that rebuilds its owner).
  if (IsAttached())
    OnMouseUp(r.MW(), r.MH(), {.L = true});
  return true;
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
  // While the action's animation runs the value stays at 1, and OnEndAnimation drops it to 0
  // instead.
  if (!GetAnimationRunning())
    SetValue(0.0);
  SetDirty(false);
}

void IButtonControlBase::OnEndAnimation()
{
  SetValue(0.0);
  IControl::OnEndAnimation();
}
