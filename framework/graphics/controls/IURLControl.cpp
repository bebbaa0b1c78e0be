// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IURLControl.h"

#include "framework/graphics/IGraphics.h"

IURLControl::IURLControl(const IRECT& bounds, const char* str, const char* url, const IText& text,
                         const IColor& bgColor, const IColor& mouseOverColor, const IColor& clickedColor)
  : ITextControl(bounds, str, text, bgColor), mURL(url ? url : ""), mOriginalColor(text.mFGColor),
    mMouseOverColor(mouseOverColor), mClickedColor(clickedColor)
{
  // Unlike its base class, this control takes mouse presses so that it can open the address.
  mIgnoreMouse = false;
}

void IURLControl::Draw(IGraphics& g)
{
  // Hover colour beats clicked colour; mClicked is never reset, so after the first click the text
  // stays in the clicked colour whenever the mouse is away.
  mText.mFGColor = mMouseIsOver ? mMouseOverColor : (mClicked ? mClickedColor : mOriginalColor);
  ITextControl::Draw(g);
}

void IURLControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (GetUI())
    GetUI()->OpenURL(mURL.c_str());
  mClicked = true;
  SetDirty(false);
}
