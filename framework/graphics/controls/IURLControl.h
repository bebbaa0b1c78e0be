// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text that opens a web address on a click, coloured while the mouse is over it and after it
// was clicked. With an empty text it is an invisible click area.

#include "framework/graphics/controls/ITextControl.h"

class IURLControl : public ITextControl
{
public:
  IURLControl(const IRECT& bounds, const char* str, const char* url, const IText& text = kDefaultText,
              const IColor& bgColor = COLOR_TRANSPARENT, const IColor& mouseOverColor = COLOR_WHITE,
              const IColor& clickedColor = COLOR_BLUE);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  const std::string& GetURL() const { return mURL; }

private:
  std::string mURL;
  IColor mOriginalColor;
  IColor mMouseOverColor;
  IColor mClickedColor;
  bool mClicked = false;
};
