// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IBSwitchControl.h"

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBSwitchControl(BitmapFrameRect(x, y, bitmap), bitmap, paramIdx)
{
}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
  : IBitmapControl(bounds, bitmap, paramIdx)
{
  mDblAsSingleClick = true;
  mWantsKeyFocus = true;
}

double IBSwitchControl::NextStateValue() const
{
  // Step by whole states so that many steps never drift off the frames.
  const int n = NStates();
  // With three states, value 0.5 selects frame 1 and gives 2/2 = 1.0, while value 1.0 selects
  // frame 2 and wraps to 0. A one-frame bitmap still counts two states, so it toggles between 0
  // and 1 and n - 1 is never zero.
  const int next = (FrameForValue(GetValue(), n) + 1) % n;
  return static_cast<double>(next) / static_cast<double>(n - 1);
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  // The step happens on the press itself; release does nothing further.
  SetValue(NextStateValue());
  SetDirty(true);
}

bool IBSwitchControl::OnFocusKeyDown(const IKeyPress& key)
{
  // Keys other than the click keys go to the bitmap control's own handling.
  if (!IsClickKey(key))
    return IBitmapControl::OnFocusKeyDown(key);
  SetValueFromUserInput(NextStateValue());
  return true;
}
