#pragma once
// A momentary button: a press sets the value to 1 and runs the click action; the value returns
// to 0 when the action's animation ends, or on release when the action started none.

#include "framework/graphics/IControl.h"

class IButtonControlBase : public IControl
{
public:
  IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnEndAnimation() override;
};
