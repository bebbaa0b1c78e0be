// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A knob drawn from a film strip: the value selects the frame; a drag turns it with the gearing.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/controls/IKnobControlBase.h"

class IBKnobControl : public IKnobControlBase
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction = EDirection::Vertical,
                double gearing = kDefaultGearing);
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction = EDirection::Vertical,
                double gearing = kDefaultGearing);

  void Draw(IGraphics& g) override;

private:
  IBitmap mBitmap;
};
