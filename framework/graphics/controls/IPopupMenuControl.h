// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawn popup menu the context opens for a control (CreatePopupMenu): a list of the menu's
// items below its anchor (above when there is no room below), check marks, titles, separators and
// greyed items; a menu taller than the editor is laid out in columns. The pointer highlights; a release on an item chooses it; Up, Down and Return work
// the keyboard; Escape or a press outside dismisses it. While open it takes every mouse press and key.

#include <vector>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

class IPopupMenuControl : public IControl
{
public:
  IPopupMenuControl();

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;

  void Open(IControl& owner, IPopupMenu& menu, const IRECT& anchor, int valIdx);
  // Chooses item idx: the menu's function, then the owner's OnPopupMenuSelection.
  void Choose(int idx);
  // Closes with no choice: the owner's OnPopupMenuSelection with a null menu.
  void Dismiss();
  // Closes without telling anyone (its owner is going away).
  void Close();
  bool IsOpen() const { return mOwner != nullptr; }
  IControl* GetOwner() const { return mOwner; }

  int GetHighlightedIdx() const { return mHighlighted; }
  // Where item idx is drawn (points), or an empty rectangle.
  IRECT GetItemRect(int idx) const;
  // The menu the context fills with a parameter's display texts (PromptUserInput).
  IPopupMenu& PromptMenu() { return mPromptMenu; }
  // Text style of the items (a font that is not loaded falls back to any loaded one).
  void SetItemText(const IText& text) { mItemText = text; }

private:
  int ItemAt(float x, float y) const;
  void MoveHighlight(int step);
  std::string ItemLabel(int idx) const;

  IControl* mOwner = nullptr;
  IPopupMenu* mMenu = nullptr;
  int mValIdx = 0;
  int mHighlighted = -1;
  bool mPressedInside = false;
  std::vector<IRECT> mItemRects;
  IPopupMenu mPromptMenu;
  IText mItemText{13.f, COLOR_BLACK, kDefaultFontID, EAlign::Near, EVAlign::Middle};
};
