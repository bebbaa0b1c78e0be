// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The needle meter of a strip's gain reduction: a needle from a pivot below the meter face,
// turned by the 0..1 meter position the plug-in sends (0 at the low angle, 1 at the high one).
// It is redrawn at every frame of the editor, whether or not a new position arrived.

#include "framework/graphics/IControl.h"

class VUMeterControl : public IControl
{
public:
  // Angles in degrees, 0 straight up, clockwise positive.
  VUMeterControl(const IRECT& bounds, float angleLo, float angleHi);

  // A one-channel float record with message tag 0: its value, clamped to 0..1 (a NaN kept as it
  // is), becomes the needle position; a record shorter than 16 bytes gives position 0.
  void OnMsgFromDelegate(int msgTag, int dataSize, const void* data) override;
  // The needle: red to 0.63 of the width, light grey to 0.45 over it; then dirty again.
  void Draw(IGraphics& g) override;

  float GetNeedlePos() const { return mNeedlePos; }
  float GetPivotX() const { return mPivotX; }
  float GetPivotY() const { return mPivotY; }
  // The needle's angle for the current position.
  float GetNeedleAngle() const { return (mAngleHi - mAngleLo) * mNeedlePos + mAngleLo; }

private:
  float mAngleLo;
  float mAngleHi;
  float mNeedlePos = 0.f;
  float mPivotX;
  float mPivotY;
};
