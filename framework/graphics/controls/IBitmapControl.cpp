// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IBitmapControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"

IRECT BitmapFrameRect(float x, float y, const IBitmap& bitmap)
{
  return IRECT::MakeXYWH(x, y, static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH()));
}

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBitmapControl(BitmapFrameRect(x, y, bitmap), bitmap, paramIdx)
{
}

IBitmapControl::IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
  : IControl(bounds, paramIdx), mBitmap(bitmap)
{
}

int IBitmapControl::FrameForValue(double value, int nFrames)
{
  // A single frame, or a NaN or infinite value, gives frame 0.
  if (nFrames <= 1 || !std::isfinite(value))
    return 0;
  // Rounds to the nearest frame and clamps out-of-range values: with 4 frames, 0.4 gives 1.7,
  // which is frame 1, and 1.2 gives 4.1, clamped to frame 3.
  return std::clamp(static_cast<int>(0.5 + value * (nFrames - 1)), 0, nFrames - 1);
}

void IBitmapControl::Draw(IGraphics& g) { g.DrawBitmap(mBitmap, mRECT, FrameForValue(GetValue(), mBitmap.N())); }
