// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A vector button in a style: a pressable shape with its label and value (inside the button or
// above and below it). The default action plays the splash; the button returns to off when the
// animation ends, then runs the animation-end action.

#include "framework/graphics/IVectorBase.h"
#include "framework/graphics/controls/IButtonControlBase.h"

class IVButtonControl : public IButtonControlBase, public IVectorBase
{
public:
  IVButtonControl(const IRECT& bounds, IActionFunction actionFunc = SplashClickActionFunc, const char* label = "",
                  const IVStyle& style = kDefaultStyle, bool labelInButton = true, bool valueInButton = true,
                  EVShape shape = EVShape::Rectangle);

  void Draw(IGraphics& g) override;
  void OnAttached() override { FitLabel(); }
  void OnResize() override;
};
