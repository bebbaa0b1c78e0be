// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text the user edits in place: a click (or double click) opens the text entry over it with
// its text; a commit replaces the text and runs the action. With the keyboard focus Space and
// Return open the entry as a click does.

#include "framework/graphics/controls/ITextControl.h"

class IEditableTextControl : public ITextControl
{
public:
  IEditableTextControl(const IRECT& bounds, const char* str, const IText& text = kDefaultText,
                       const IColor& bgColor = COLOR_TRANSPARENT);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  bool OnFocusKeyDown(const IKeyPress& key) override;

protected:
  bool HasKeyAction() const override { return true; }
};
