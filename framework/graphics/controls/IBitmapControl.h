// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bitmap, optionally bound to a parameter: draws the frame the value selects (frame 0 at
// value 0, the last at 1). Placed by its top-left corner, it takes the frame's size.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

class IBitmapControl : public IControl
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void Draw(IGraphics& g) override;
  const IBitmap& GetBitmap() const { return mBitmap; }

  // The frame a value in 0..1 selects among n frames.
  static int FrameForValue(double value, int nFrames);

protected:
  IBitmap mBitmap;
};

// A control's rectangle for a bitmap frame with its top-left corner at (x, y).
IRECT BitmapFrameRect(float x, float y, const IBitmap& bitmap);
