// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/InformationMenu.h"

#include <memory>

#include "framework/graphics/IGraphics.h"
#include "ui/ProductPages.h"

std::string InformationMenuAddress(std::string_view itemText)
{
  // Item 0 and any unmatched text give an empty address, which OnChoice ignores.
  if (itemText == kInfoMenuItems[1])
    return ProductPageAddress();
  if (itemText == kInfoMenuItems[2])
    return ManualAddress();
  if (itemText == kInfoMenuItems[3])
    return kUkraineURL;
  return {};
}

void InformationMenu::Build()
{
  for (const char* item : kInfoMenuItems)
    mMenu.AddItem(item);
  mMenu.SetFunction([this](IPopupMenu* menu) { OnChoice(menu); });
  mBuilt = true;
}

void InformationMenu::OnClick(IControl* button)
{
  SplashClickActionFunc(button);
  IGraphics* g = button->GetUI();
  if (!g)
    return;
  // The popup is built on the first click. The UI is kept so OnChoice can open the address later.
  if (!mBuilt)
    Build();
  mGraphics = g;
  float x = 0.f;
  float y = 0.f;
  g->GetMouseDownPoint(x, y);
  // The popup opens where the mouse went down.
  g->CreatePopupMenu(*button, mMenu, x, y, 0);
}

void InformationMenu::OnChoice(IPopupMenu* menu)
{
  if (!menu || !mGraphics)
    return;
  const int idx = menu->GetChosenItemIdx();
  // An out-of-range index or a missing item means nothing was chosen.
  if (idx < 0 || idx >= menu->NItems() || !menu->GetItem(idx))
    return;
  const std::string address = InformationMenuAddress(menu->GetItemText(idx));
  if (address.empty())
    return;
  mGraphics->OpenURL(address.c_str(), nullptr, nullptr, nullptr);
  mGraphics->ReleaseMouseCapture();
}

IActionFunction MakeInformationMenuAction()
{
  // The menu is shared, so it lives as long as any copy of the returned action.
  auto menu = std::make_shared<InformationMenu>();
  return [menu](IControl* button) { menu->OnClick(button); };
}
