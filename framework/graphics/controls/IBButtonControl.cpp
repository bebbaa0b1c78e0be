// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IBButtonControl.h"

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IBitmapControl.h"

// Sized to one frame of the strip at (x, y), then built by the bounds constructor.
IBButtonControl::IBButtonControl(float x, float y, const IBitmap& bitmap, IActionFunction actionFunc)
  : IBButtonControl(BitmapFrameRect(x, y, bitmap), bitmap, std::move(actionFunc))
{
}

IBButtonControl::IBButtonControl(const IRECT& bounds, const IBitmap& bitmap, IActionFunction actionFunc)
  : IButtonControlBase(bounds, std::move(actionFunc)), mBitmap(bitmap)
{
}

void IBButtonControl::Draw(IGraphics& g)
{
  // Value 0 shows the first frame and 1 the last, with values in between rounded to the nearest
  // frame.
  g.DrawBitmap(mBitmap, mRECT, IBitmapControl::FrameForValue(GetValue(), mBitmap.N()));
}
