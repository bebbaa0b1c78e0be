// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A switch drawn from a film strip: each click steps to the next frame and wraps from the last
// back to the first (two frames toggle). A double click counts as a click, and so do Space and
// Return with the keyboard focus, each a complete gesture; the arrows step it without wrapping.

#include <algorithm>

#include "framework/graphics/controls/IBitmapControl.h"

class IBSwitchControl : public IBitmapControl
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnFocusKeyDown(const IKeyPress& key) override;
  int NStates() const { return std::max(2, mBitmap.N()); }

private:
  // The value of the frame after the current one, wrapping round.
  double NextStateValue() const;
};
