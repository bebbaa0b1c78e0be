// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IPopupMenu.h"

IPopupMenu::IPopupMenu(const char* rootTitle, std::initializer_list<const char*> items)
  : IPopupMenu(rootTitle)
{
  for (const char* text : items)
    AddItem(text);
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, int flags)
{
  // Any index outside 0..NItems()-1 appends, not just -1; for example, index 5 on a three-item
  // menu adds a fourth item.
  if (index < 0 || index >= NItems())
  {
    mItems.emplace_back(text, flags);
    return &mItems.back();
  }
  // Inserting into the vector can move its items, so pointers from earlier AddItem or GetItem
  // calls must not be kept across it.
  return &*mItems.emplace(mItems.begin() + index, text, flags);
}

IPopupMenu::Item* IPopupMenu::AddSeparator() { return AddItem("", -1, Item::kSeparator); }

void IPopupMenu::RemoveItem(int index)
{
  // An out-of-range index is ignored.
  if (index >= 0 && index < NItems())
    mItems.erase(mItems.begin() + index);
}

void IPopupMenu::Clear(bool resetEverything)
{
  // With resetEverything false, only the items go; the chosen index, prefix and multi-check
  // setting stay. The root title and callback stay either way.
  if (resetEverything)
  {
    mChosenItemIdx = -1;
    mPrefix = 0;
    mCanMultiCheck = false;
  }
  mItems.clear();
}

IPopupMenu::Item* IPopupMenu::GetItem(int index)
{
  return index >= 0 && index < NItems() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

const IPopupMenu::Item* IPopupMenu::GetItem(int index) const
{
  return index >= 0 && index < NItems() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

const char* IPopupMenu::GetItemText(int index) const
{
  const Item* item = GetItem(index);
  return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool checked)
{
  // Without multi-check, checking clears every other item, but unchecking touches only this one.
  if (checked && !mCanMultiCheck)
  {
    CheckItemAlone(index);
    return;
  }
  if (Item* item = GetItem(index))
    item->SetChecked(checked);
}

void IPopupMenu::CheckItemAlone(int index)
{
  // An index outside the items unchecks them all.
  for (int i = 0; i < NItems(); ++i)
    mItems[static_cast<size_t>(i)].SetChecked(i == index);
}
