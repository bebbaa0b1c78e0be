// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A momentary button: a press sets the value to 1 and runs the click action; the value returns
// to 0 when the action's animation ends, or on release when the action started none. With the
// keyboard focus Space and Return press and release it. A button whose action is the framework's
// empty one (or none) is no Tab stop.

#include "framework/graphics/IControl.h"

class IButtonControlBase : public IControl
{
public:
  IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnEndAnimation() override;
  bool OnFocusKeyDown(const IKeyPress& key) override;

protected:
  bool HasKeyAction() const override;
};
