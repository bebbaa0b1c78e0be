#include "framework/graphics/controls/IEditableTextControl.h"

#include "framework/graphics/IGraphics.h"

IEditableTextControl::IEditableTextControl(const IRECT& bounds, const char* str, const IText& text,
                                           const IColor& bgColor)
  : ITextControl(bounds, str, text, bgColor)
{
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
}

void IEditableTextControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (GetUI())
    GetUI()->CreateTextEntry(*this, mText, mRECT, GetStr().c_str());
}

void IEditableTextControl::OnTextEntryCompletion(const char* str, int)
{
  SetStr(str);
  SetDirty(true);
}
