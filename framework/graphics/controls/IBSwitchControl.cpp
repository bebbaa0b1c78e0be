#include "framework/graphics/controls/IBSwitchControl.h"

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBSwitchControl(BitmapFrameRect(x, y, bitmap), bitmap, paramIdx)
{
}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
  : IBitmapControl(bounds, bitmap, paramIdx)
{
  mDblAsSingleClick = true;
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  // Step by whole states so that many steps never drift off the frames.
  const int n = NStates();
  const int state = FrameForValue(GetValue(), n);
  const int next = (state + 1) % n;
  SetValue(static_cast<double>(next) / static_cast<double>(n - 1));
  SetDirty(true);
}
