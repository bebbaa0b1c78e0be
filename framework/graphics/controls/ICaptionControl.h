// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a parameter's display text (and, when asked, a space and its unit label, unless the
// display text already ends with it). A click asks for a new value: a menu of the display texts
// for an enumeration, a text entry otherwise. With the keyboard focus Space and Return ask the same
// way, and the arrows step the parameter.

#include "framework/graphics/controls/ITextControl.h"

class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text = kDefaultText,
                  const IColor& bgColor = COLOR_TRANSPARENT, bool showParamLabel = true);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnFocusKeyDown(const IKeyPress& key) override;
  void SetValueFromDelegate(double value, int valIdx = 0) override;
  // The text shown for the parameter's current value.
  std::string GetCaptionStr() const;

private:
  bool mShowParamLabel;
};
