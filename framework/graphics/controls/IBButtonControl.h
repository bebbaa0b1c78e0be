// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A momentary button drawn from a film strip: frame 0 released, the last frame pressed.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/controls/IButtonControlBase.h"

class IBButtonControl : public IButtonControlBase
{
public:
  IBButtonControl(float x, float y, const IBitmap& bitmap, IActionFunction actionFunc = DefaultClickActionFunc);
  IBButtonControl(const IRECT& bounds, const IBitmap& bitmap, IActionFunction actionFunc = DefaultClickActionFunc);

  void Draw(IGraphics& g) override;

private:
  IBitmap mBitmap;
};
