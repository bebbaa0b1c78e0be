#pragma once
// A text the user edits in place: a click (or double click) opens the text entry over it with
// its text; a commit replaces the text and runs the action.

#include "framework/graphics/controls/ITextControl.h"

class IEditableTextControl : public ITextControl
{
public:
  IEditableTextControl(const IRECT& bounds, const char* str, const IText& text = kDefaultText,
                       const IColor& bgColor = COLOR_TRANSPARENT);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
};
