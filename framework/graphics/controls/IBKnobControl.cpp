// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IBKnobControl.h"

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IBitmapControl.h"

// The bounds are one frame of the strip with its top-left corner at (x, y).
IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction, double gearing)
  : IBKnobControl(BitmapFrameRect(x, y, bitmap), bitmap, paramIdx, direction, gearing)
{
}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
  : IKnobControlBase(bounds, paramIdx, direction, gearing), mBitmap(bitmap)
{
}

void IBKnobControl::Draw(IGraphics& g)
{
  // With 61 frames a value of 0.5 gives 0.5 + 0.5 × 60 = 30.5, truncated to frame 30.
  g.DrawBitmap(mBitmap, mRECT, IBitmapControl::FrameForValue(GetValue(), mBitmap.N()));
}
