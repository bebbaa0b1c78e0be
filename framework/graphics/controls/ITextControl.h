// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of text over an optional background colour. It ignores the mouse.

#include <string>

#include "framework/graphics/IColor.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IText.h"

class ITextControl : public IControl
{
public:
  // setBoundsBasedOnStr: fit the bounds to the measured text, around the same centre, when attached.
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = kDefaultText,
               const IColor& bgColor = COLOR_TRANSPARENT, bool setBoundsBasedOnStr = false);

  void Draw(IGraphics& g) override;
  void OnAttached() override;

  virtual void SetStr(const char* str);
  const std::string& GetStr() const { return mStr; }
  void SetBGColor(const IColor& color) { mBGColor = color; SetDirty(false); }
  // Fits the bounds to the text's measured size around their centre (needs the context).
  void SetBoundsBasedOnStr();
  // The drawing area fitted to the control's own text (IControl::FitDrawRectToText).
  using IControl::FitDrawRectToText;
  void FitDrawRectToText() { FitDrawRectToText(mText, mStr); }

protected:
  std::string mStr;
  IColor mBGColor;
  bool mSetBoundsBasedOnStr;
};
