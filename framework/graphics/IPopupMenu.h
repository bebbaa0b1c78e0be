// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A menu's items and, once it closes, the chosen one. The graphics context draws it
// (CreatePopupMenu); the menu itself holds only data and an optional callback.

#include <functional>
#include <string>
#include <vector>

class IPopupMenu
{
public:
  class Item
  {
  public:
    enum EFlags
    {
      kNoFlags = 0,
      kDisabled = 1,  // shown greyed, cannot be chosen
      kTitle = 2,     // a heading, cannot be chosen
      kChecked = 4,   // drawn with a check mark
      kSeparator = 8, // a line between groups, cannot be chosen
    };

    explicit Item(const char* text, int flags = kNoFlags, int tag = -1) : mText(text ? text : ""), mFlags(flags), mTag(tag) {}

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* text) { mText = text ? text : ""; }
    int GetFlags() const { return mFlags; }
    int GetTag() const { return mTag; }
    bool GetEnabled() const { return (mFlags & (kDisabled | kTitle | kSeparator)) == 0; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    void SetChecked(bool checked) { mFlags = checked ? (mFlags | kChecked) : (mFlags & ~kChecked); }
    void SetEnabled(bool enabled) { mFlags = enabled ? (mFlags & ~kDisabled) : (mFlags | kDisabled); }

  private:
    std::string mText;
    int mFlags;
    int mTag;
  };

  using IPopupFunction = std::function<void(IPopupMenu* menu)>;

  explicit IPopupMenu(const char* rootTitle = "", int prefix = 0, bool multiCheck = false)
    : mRootTitle(rootTitle ? rootTitle : ""), mPrefix(prefix), mCanMultiCheck(multiCheck) {}
  IPopupMenu(const char* rootTitle, std::initializer_list<const char*> items);

  // Appends an item (index -1) or inserts it before index; returns the item.
  Item* AddItem(const char* text, int index = -1, int flags = Item::kNoFlags);
  Item* AddSeparator();
  void RemoveItem(int index);
  // Forgets the items and the choice, and the numbering and multiple-check settings.
  void Clear(bool resetEverything = true);

  int NItems() const { return static_cast<int>(mItems.size()); }
  Item* GetItem(int index);
  const Item* GetItem(int index) const;
  const char* GetItemText(int index) const;

  // The chosen item, or -1 while nothing is chosen (also after a dismissal).
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  Item* GetChosenItem() { return GetItem(mChosenItemIdx); }

  // Puts the check mark on one item; unless multiple checks are allowed, only on that one.
  void CheckItem(int index, bool checked);
  void CheckItemAlone(int index);

  const char* GetRootTitle() const { return mRootTitle.c_str(); }
  void SetRootTitle(const char* title) { mRootTitle = title ? title : ""; }
  // Item numbering: 0 none, 1 "1: ", 2 "1. ".
  int GetPrefix() const { return mPrefix; }
  void SetPrefix(int prefix) { mPrefix = prefix; }
  bool GetCanMultiCheck() const { return mCanMultiCheck; }
  void SetMultiCheck(bool multi) { mCanMultiCheck = multi; }

  // Called with the menu when the user chooses an item.
  void SetFunction(IPopupFunction func) { mPopupFunc = std::move(func); }
  const IPopupFunction& GetFunction() const { return mPopupFunc; }
  void ExecFunction() { if (mPopupFunc) mPopupFunc(this); }

private:
  std::string mRootTitle;
  int mPrefix = 0;
  bool mCanMultiCheck = false;
  int mChosenItemIdx = -1;
  std::vector<Item> mItems;
  IPopupFunction mPopupFunc;
};
