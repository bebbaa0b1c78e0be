// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IBKnobRotaterControl.h"

#include "framework/graphics/IGraphics.h"

// Uses the bitmap's whole width and height rather than one frame's, since the single image is
// turned, not stepped through frames.
IBKnobRotaterControl::IBKnobRotaterControl(float x, float y, const IBitmap& bitmap, int paramIdx, double gearing,
                                           float startAngle, float endAngle)
  : IBKnobRotaterControl(IRECT::MakeXYWH(x, y, static_cast<float>(bitmap.W()), static_cast<float>(bitmap.H())),
                         bitmap, paramIdx, gearing, startAngle, endAngle)
{
}

IBKnobRotaterControl::IBKnobRotaterControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, double gearing,
                                           float startAngle, float endAngle)
  : IKnobControlBase(bounds, paramIdx, EDirection::Vertical, gearing), mBitmap(bitmap), mStartAngle(startAngle),
    mEndAngle(endAngle)
{
}

// Linear from start to end angle: with the defaults, value 0.25 gives -130 + 260 × 0.25 = -65
// degrees, and 0.5 gives 0.
float IBKnobRotaterControl::GetAngle() const
{
  return mStartAngle + (mEndAngle - mStartAngle) * static_cast<float>(GetValue());
}

void IBKnobRotaterControl::Draw(IGraphics& g) { g.DrawRotatedBitmap(mBitmap, mRECT.MW(), mRECT.MH(), GetAngle()); }
