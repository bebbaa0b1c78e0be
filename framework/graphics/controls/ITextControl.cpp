// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/ITextControl.h"

#include "framework/graphics/IGraphics.h"

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
  : IControl(bounds), mStr(str ? str : ""), mBGColor(bgColor), mSetBoundsBasedOnStr(setBoundsBasedOnStr)
{
  mText = text;
  // A plain text control lets the mouse pass through; subclasses that need clicks set this back.
  mIgnoreMouse = true;
}

void ITextControl::OnAttached()
{
  if (mSetBoundsBasedOnStr)
    SetBoundsBasedOnStr();
  else
    FitDrawRectToText();
}

void ITextControl::SetStr(const char* str)
{
  const std::string s = str ? str : "";
  // An unchanged text causes no redraw and no refit.
  if (s == mStr)
    return;
  mStr = s;
  SetDirty(false);
  if (mSetBoundsBasedOnStr)
    SetBoundsBasedOnStr();
  else
    FitDrawRectToText();
}

void ITextControl::SetBoundsBasedOnStr()
{
  IGraphics* g = GetUI();
  if (!g)
    return;
  IRECT r = mRECT;
  // MeasureText receives r, which starts as the current bounds, and r becomes the new target and
  // drawing area. This needs the context, so without one nothing changes.
  g->MeasureText(mText, mStr, r);
  SetTargetAndDrawRECTs(r);
  SetDirty(false);
}

void ITextControl::Draw(IGraphics& g)
{
  g.FillRect(mBGColor, mRECT);
  g.DrawText(mText, mStr, mRECT);
}
