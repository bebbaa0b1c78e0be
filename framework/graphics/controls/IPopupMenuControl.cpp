// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IPopupMenuControl.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"

namespace
{
constexpr float kItemHeight = 20.f;
constexpr float kSeparatorHeight = 7.f;
constexpr float kCheckColumn = 18.f;   // room for the check mark left of the text
constexpr float kRightPadding = 12.f;
constexpr float kMinWidth = 60.f;
const IColor kMenuBackground{255, 245, 245, 245};
const IColor kMenuFrame{255, 120, 120, 120};
const IColor kHighlight{255, 60, 110, 200};
const IColor kDisabledText{255, 150, 150, 150};
} // namespace

IPopupMenuControl::IPopupMenuControl() : IControl(IRECT())
{
  Hide(true);
}

std::string IPopupMenuControl::ItemLabel(int idx) const
{
  const IPopupMenu::Item* item = mMenu ? mMenu->GetItem(idx) : nullptr;
  if (!item)
    return "";
  std::string label;
  if (mMenu->GetPrefix() == 1)
    label = std::to_string(idx + 1) + ": ";
  else if (mMenu->GetPrefix() == 2)
    label = std::to_string(idx + 1) + ". ";
  return label + item->GetText();
}

// The measuring text gets the same font fallback that Draw uses, so the widths measured here match
// the text that is drawn.
void IPopupMenuControl::Open(IControl& owner, IPopupMenu& menu, const IRECT& anchor, int valIdx)
{
  IGraphics* g = GetUI();
  mOwner = &owner;
  mMenu = &menu;
  mValIdx = valIdx;
  mPressedInside = false;
  // The chosen index stays -1 while the menu is open; only Choose sets a real index.
  menu.SetChosenItemIdx(-1);
  IText measureText = mItemText;
  if (g && !g->GetFont(measureText.mFont))
    if (const char* fallback = g->GetAnyFontID())
      measureText.mFont = fallback;

  // A column is at least kMinWidth and the anchor's width, and widens to fit the widest label plus
  // the check column and the right padding.
  float columnWidth = std::max(kMinWidth, anchor.W());
  float height = 0.f;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    IRECT r;
    const float w = g ? g->MeasureText(measureText, ItemLabel(i), r) : 0.f;
    columnWidth = std::max(columnWidth, kCheckColumn + w + kRightPadding);
    height += menu.GetItem(i)->GetIsSeparator() ? kSeparatorHeight : kItemHeight;
  }
  const IRECT editor = g ? g->GetBounds() : IRECT(0.f, 0.f, columnWidth, height);
  // A menu taller than the editor is laid out in columns of whole rows (every row an item's height).
  int rowsPerColumn = menu.NItems();
  int columns = 1;
  // Worked example: with an editor 300 high, each row is 20, so there are 15 rows per column; 40
  // items then give (40 + 14) / 15 = 3 columns and a height of 15 * 20 = 300.
  if (height > editor.H() && menu.NItems() > 0)
  {
    rowsPerColumn = std::max(1, static_cast<int>(editor.H() / kItemHeight));
    columns = (menu.NItems() + rowsPerColumn - 1) / rowsPerColumn;
    height = static_cast<float>(std::min(rowsPerColumn, menu.NItems())) * kItemHeight;
  }
  const float width = columnWidth * static_cast<float>(columns);
  // The menu opens below the anchor. If it would overrun the editor's bottom, it moves above the
  // anchor when that fits. Otherwise it sits against the editor's bottom, but never above the
  // editor's top.
  float top = anchor.B;
  if (top + height > editor.B)
    top = anchor.T - height >= editor.T ? anchor.T - height : std::max(editor.T, editor.B - height);
  // The upper bound is raised to at least editor.L so that std::clamp never gets a high bound
  // below its low bound, which happens when the menu is wider than the editor.
  const float left = std::clamp(anchor.L, editor.L, std::max(editor.L, editor.R - width));
  const IRECT bounds = IRECT::MakeXYWH(left, top, width, height);

  mItemRects.clear();
  mHighlighted = -1;
  // The item rectangles built here are what ItemAt, GetItemRect and Draw read; they are indexed
  // like the menu's items.
  float y = bounds.T;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const int column = i / rowsPerColumn;
    if (i % rowsPerColumn == 0)
      y = bounds.T;
    const bool separator = menu.GetItem(i)->GetIsSeparator();
    // Separators keep their short height only in a single column. In several columns every row is
    // an item's height, so each column holds exactly rowsPerColumn rows.
    const float h = (separator && columns == 1) ? kSeparatorHeight : kItemHeight;
    const float x = bounds.L + columnWidth * static_cast<float>(column);
    mItemRects.emplace_back(x, y, x + columnWidth, y + h);
    y += h;
    // The first item that is both checked and enabled starts out highlighted, so Return straight
    // away chooses the current selection.
    if (mHighlighted < 0 && menu.GetItem(i)->GetChecked() && menu.GetItem(i)->GetEnabled())
      mHighlighted = i;
  }
  SetTargetAndDrawRECTs(bounds);
  Hide(false);
  SetDirty(false);
}

void IPopupMenuControl::Close()
{
  // A second Close, or a Close on a menu that is not open, does nothing, because mOwner is already
  // null.
  if (!mOwner)
    return;
  mOwner = nullptr;
  mMenu = nullptr;
  mItemRects.clear();
  // The old area is marked dirty before hiding so that it is redrawn without the menu.
  if (GetUI())
    GetUI()->SetRegionDirty(mRECT);
  Hide(true);
}

void IPopupMenuControl::Choose(int idx)
{
  // The owner and menu are copied before Close, because Close clears mOwner and mMenu.
  IControl* owner = mOwner;
  IPopupMenu* menu = mMenu;
  const IPopupMenu::Item* item = menu ? menu->GetItem(idx) : nullptr;
  // An invalid or disabled index leaves the menu open and tells no one.
  if (!owner || !item || !item->GetEnabled())
    return;
  const int valIdx = mValIdx;
  Close();
  menu->SetChosenItemIdx(idx);
  // The menu's own function runs first; the owner is notified after it, and only if the owner is
  // still attached.
  menu->ExecFunction();
  if (owner->IsAttached())
    owner->OnPopupMenuSelection(menu, valIdx);
}

void IPopupMenuControl::Dismiss()
{
  IControl* owner = mOwner;
  IPopupMenu* menu = mMenu;
  if (!owner)
    return;
  const int valIdx = mValIdx;
  Close();
  // The chosen index is reset on the saved pointer, because Close has already cleared mMenu.
  menu->SetChosenItemIdx(-1);
  if (owner->IsAttached())
    owner->OnPopupMenuSelection(nullptr, valIdx);
}

IRECT IPopupMenuControl::GetItemRect(int idx) const
{
  return idx >= 0 && idx < static_cast<int>(mItemRects.size()) ? mItemRects[static_cast<size_t>(idx)] : IRECT();
}

int IPopupMenuControl::ItemAt(float x, float y) const
{
  for (size_t i = 0; i < mItemRects.size(); ++i)
    if (mItemRects[i].Contains(x, y))
      return static_cast<int>(i);
  return -1;
}

void IPopupMenuControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  if (!IsOpen())
    return;
  // A press anywhere outside the menu's bounds closes it as a dismissal, not a choice.
  if (!mRECT.Contains(x, y))
  {
    Dismiss();
    return;
  }
  // A release chooses an item only when its matching press landed inside the open menu.
  mPressedInside = true;
  const int idx = ItemAt(x, y);
  if (mMenu->GetItem(idx) && mMenu->GetItem(idx)->GetEnabled())
    mHighlighted = idx;
  SetDirty(false);
}

void IPopupMenuControl::OnMouseUp(float x, float y, const IMouseMod&)
{
  if (!IsOpen() || !mPressedInside)
    return;
  mPressedInside = false;
  const int idx = ItemAt(x, y);
  // Releasing over a separator-free, enabled item chooses it; releasing elsewhere inside the menu
  // keeps it open.
  if (mMenu->GetItem(idx) && mMenu->GetItem(idx)->GetEnabled())
    Choose(idx);
}

void IPopupMenuControl::OnMouseOver(float x, float y, const IMouseMod&)
{
  if (!IsOpen())
    return;
  const int idx = ItemAt(x, y);
  // The highlight follows the pointer only onto enabled items and stays put over disabled ones or
  // gaps, so only real changes trigger a redraw.
  if (idx != mHighlighted && mMenu->GetItem(idx) && mMenu->GetItem(idx)->GetEnabled())
  {
    mHighlighted = idx;
    SetDirty(false);
  }
}

void IPopupMenuControl::MoveHighlight(int step)
{
  const int n = mMenu->NItems();
  int idx = mHighlighted;
  // At most n tries are made, so a menu with no enabled item, or with no items at all, leaves the
  // highlight unchanged.
  for (int tries = 0; tries < n; ++tries)
  {
    // With no highlight, Down starts at item 0 and Up at the last item. Otherwise the index wraps:
    // with n = 5, index 4 and step +1 go to 0, and index 0 and step -1 go to 4.
    idx = idx < 0 ? (step > 0 ? 0 : n - 1) : (idx + step + n) % n;
    if (mMenu->GetItem(idx)->GetEnabled())
    {
      mHighlighted = idx;
      SetDirty(false);
      return;
    }
  }
}

bool IPopupMenuControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!IsOpen())
    return false;
  switch (key.VK)
  {
    case kVK_ESCAPE: Dismiss(); break;
    case kVK_RETURN:
      if (mHighlighted >= 0)
        Choose(mHighlighted);
      break;
    case kVK_DOWN: MoveHighlight(1); break;
    case kVK_UP: MoveHighlight(-1); break;
    default: break;
  }
  // Every key counts as handled while the menu is open, so none reaches other controls.
  return true;
}

void IPopupMenuControl::Draw(IGraphics& g)
{
  if (!IsOpen())
    return;
  g.FillRect(kMenuBackground, mRECT);
  IText text = mItemText;
  if (!g.GetFont(text.mFont))
    if (const char* fallback = g.GetAnyFontID())
      text.mFont = fallback;
  for (int i = 0; i < mMenu->NItems(); ++i)
  {
    const IPopupMenu::Item* item = mMenu->GetItem(i);
    const IRECT r = mItemRects[static_cast<size_t>(i)];
    if (item->GetIsSeparator())
    {
      // A separator is a 1-point line across its row's middle, inset 4 points from each side.
      g.DrawLine(kMenuFrame, r.L + 4.f, r.MH(), r.R - 4.f, r.MH(), 1.f);
      continue;
    }
    const bool highlighted = i == mHighlighted;
    if (highlighted)
      g.FillRect(kHighlight, r);
    IText itemText = text;
    // Disabled items are greyed unless they are titles; highlighted items are drawn white on the
    // highlight colour.
    itemText.mFGColor = !item->GetEnabled() && !item->GetIsTitle() ? kDisabledText : (highlighted ? COLOR_WHITE : text.mFGColor);
    if (item->GetChecked())
    {
      // A tick in the check column.
      const float cx = r.L + 0.5f * kCheckColumn;
      const float cy = r.MH();
      g.DrawLine(itemText.mFGColor, cx - 4.f, cy, cx - 1.f, cy + 3.f, 1.5f);
      g.DrawLine(itemText.mFGColor, cx - 1.f, cy + 3.f, cx + 4.f, cy - 4.f, 1.5f);
    }
    // The label starts after the check column, whether or not the item carries a tick.
    g.DrawText(itemText, ItemLabel(i), r.GetPadded(kCheckColumn, 0.f, 0.f, 0.f));
  }
  // The frame rectangle is inset by half a point, so the 1-point line lies inside the bounds.
  g.DrawRect(kMenuFrame, mRECT.GetPadded(-0.5f), 1.f);
}
