// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every knob shares: a drag changes the value by the pointer's travel over the knob's
// own size divided by the gearing (gearing 4: four heights of vertical travel for the full
// range, up increasing), fine control (shift or control) ten times slower, the wheel in small
// steps, a double click back to the default. The pointer is hidden while dragging. With the
// keyboard focus the keys step it (IControl::OnFocusKeyDown).

#include "framework/graphics/IControl.h"

enum class EDirection { Vertical, Horizontal };

class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                   double gearing = kDefaultGearing);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

  double GetGearing() const { return mGearing; }
  void SetGearing(double gearing) { mGearing = gearing > 0.0 ? gearing : kDefaultGearing; }
  EDirection GetDirection() const { return mDirection; }

protected:
  // The rectangle whose height (or width) one gearing's worth of travel covers.
  virtual IRECT GetKnobDragBounds() const { return mRECT; }

  EDirection mDirection;
  double mGearing;
  double mMouseDragValue = 0.0;
};

// Wheel steps: one notch moves this much of the range (a tenth of that with fine control).
inline constexpr double kWheelStep = 0.01;
