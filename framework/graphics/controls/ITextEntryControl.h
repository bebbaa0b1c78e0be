// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawn one-line text entry that the context opens over a control (CreateTextEntry). It
// starts with its whole text selected, moves the cursor by whole UTF-8 characters, commits on
// Return or a click outside (the owner's OnTextEntryCompletion), and abandons on Escape.

#include <string>

#include "framework/graphics/IControl.h"

class ITextEntryControl : public IControl
{
public:
  ITextEntryControl();

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;

  void Open(IControl& owner, const IText& text, const IRECT& bounds, const std::string& str, int valIdx);
  // Hands the text to the owner and closes.
  void Commit();
  // Closes without a result.
  void Close();
  bool IsOpen() const { return mOwner != nullptr; }
  IControl* GetOwner() const { return mOwner; }

  const std::string& GetString() const { return mStr; }
  // Cursor and selection anchor, byte positions on character boundaries.
  size_t GetCursor() const { return mCursor; }
  size_t GetSelectionAnchor() const { return mAnchor; }
  bool HasSelection() const { return mCursor != mAnchor; }

private:
  void ReplaceSelection(const std::string& s);
  void MoveCursor(size_t pos, bool extend);
  float TextStartX(IGraphics& g) const;
  size_t PositionAt(IGraphics& g, float x) const;

  IControl* mOwner = nullptr;
  int mValIdx = 0;
  std::string mStr;
  size_t mCursor = 0;
  size_t mAnchor = 0;
};
