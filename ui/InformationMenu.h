// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The information button's menu: a heading and three entries that open the product page, the
// manual and a page about Ukraine in the desktop's browser. The button plays its splash and the
// menu opens at once where the mouse was pressed; entries are told apart by their text.

#include <array>
#include <string>
#include <string_view>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

// The menu's title and items, in order. The heading can be chosen and does nothing.
inline constexpr const char* kInfoMenuTitle = " ";
inline constexpr std::array<const char*, 4> kInfoMenuItems = {"-- INFO --", "Product page", "Manual",
                                                              "Read about Ukraine"};

// The address an item's text opens, or empty for the heading and any other text.
std::string InformationMenuAddress(std::string_view itemText);

// One editor's information menu, built on the first click and reused.
class InformationMenu
{
public:
  // The button's click action: the splash, then the menu at the mouse-down point.
  void OnClick(IControl* button);
  // The menu's callback: opens the chosen entry's page through the context that opened the menu.
  void OnChoice(IPopupMenu* menu);

private:
  void Build();

  IPopupMenu mMenu{kInfoMenuTitle};
  bool mBuilt = false;
  IGraphics* mGraphics = nullptr;
};

// A click action that owns an information menu (one per button, so per editor).
IActionFunction MakeInformationMenuAction();
