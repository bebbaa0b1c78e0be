// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A knob drawn as one image turned about the centre of its own bounds: by startAngle at value 0
// to endAngle at value 1 (degrees, clockwise; -130 to +130 unless given).

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/controls/IKnobControlBase.h"

inline constexpr float kRotaterStartAngle = -130.f;
inline constexpr float kRotaterEndAngle = 130.f;

class IBKnobRotaterControl : public IKnobControlBase
{
public:
  // Bounds of the image's size at (x, y).
  IBKnobRotaterControl(float x, float y, const IBitmap& bitmap, int paramIdx, double gearing = kDefaultGearing,
                       float startAngle = kRotaterStartAngle, float endAngle = kRotaterEndAngle);
  IBKnobRotaterControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, double gearing = kDefaultGearing,
                       float startAngle = kRotaterStartAngle, float endAngle = kRotaterEndAngle);

  void Draw(IGraphics& g) override;
  // The angle the current value turns the image by.
  float GetAngle() const;

private:
  IBitmap mBitmap;
  float mStartAngle;
  float mEndAngle;
};
