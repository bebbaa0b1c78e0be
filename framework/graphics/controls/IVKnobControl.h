// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A vector knob in a style: a track arc over the sweep (aMin to aMax degrees, 0 up, clockwise),
// the value arc from the anchor angle, a pointer, and optionally its label and value. A drag turns
// it with the gearing; with an editable value, a click on the value opens the text entry.

#include "framework/graphics/IVectorBase.h"
#include "framework/graphics/controls/IKnobControlBase.h"

class IVKnobControl : public IKnobControlBase, public IVectorBase
{
public:
  IVKnobControl(const IRECT& bounds, int paramIdx, const char* label = "", const IVStyle& style = kDefaultStyle,
                bool valueIsEditable = false, bool valueInWidget = false, float aMin = -135.f, float aMax = 135.f,
                float aAnchor = -135.f, EDirection direction = EDirection::Vertical, double gearing = kDefaultGearing,
                float trackSize = 2.f);

  void Draw(IGraphics& g) override;
  void OnResize() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void SetValueFromDelegate(double value, int valIdx = 0) override;
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;
  // The pointer's angle for the current value.
  float GetAngle() const;

private:
  void UpdateValueStr();

  bool mValueIsEditable;
  float mAngleMin;
  float mAngleMax;
  float mAnchorAngle;
  float mTrackSize;
};
