// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IEditableTextControl.h"

#include "framework/graphics/IGraphics.h"

IEditableTextControl::IEditableTextControl(const IRECT& bounds, const char* str, const IText& text,
                                           const IColor& bgColor)
  : ITextControl(bounds, str, text, bgColor)
{
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
  mWantsKeyFocus = true;
}

void IEditableTextControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (GetUI())
    GetUI()->CreateTextEntry(*this, mText, mRECT, GetStr().c_str());
}

bool IEditableTextControl::OnFocusKeyDown(const IKeyPress& key)
{
  if (!IsClickKey(key))
    return false;
  // A click at the centre: a class that opens the entry its own way (OnMouseDown) keeps it.
  OnMouseDown(mRECT.MW(), mRECT.MH(), {.L = true});
  return true;
}

void IEditableTextControl::OnTextEntryCompletion(const char* str, int)
{
  SetStr(str);
  SetDirty(true);
}
