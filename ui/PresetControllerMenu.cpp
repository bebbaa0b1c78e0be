// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PresetControllerMenu.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IBButtonControl.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"
#include "ui/EditorGeometry.h"
#include "ui/SavePresetField.h"

namespace {

// The light grey of the preset browser's text field.
const IColor kLightGrey(255, 183, 183, 183);
using geometry::kDeleteIconX;
using geometry::kIconY;
using geometry::kSaveIconX;
constexpr float kArrowWidth = geometry::kPresetArrowWidth;
// The name button's rectangle; the name field covers it exactly.
const IRECT kNameButtonRect(geometry::kPresetName.l, geometry::kPresetName.t, geometry::kPresetName.r,
                            geometry::kPresetName.b);
// The dark panel behind the two icons.
const IRECT kIconPanelRect(geometry::kPresetIconPanel.l, geometry::kPresetIconPanel.t, geometry::kPresetIconPanel.r,
                           geometry::kPresetIconPanel.b);

// The first six slots of the colour spec all take the backdrop and the last three take black, so
// the panel button stays one flat dark colour.
IVStyle PanelStyle(const IColor& backdrop)
{
  const IColor black(255, 0, 0, 0);
  return IVStyle(true, true, IVColorSpec({backdrop, backdrop, backdrop, backdrop, backdrop, backdrop, black, black, black}),
                 kDefaultLabelText, kDefaultValueText, true, true, false, false, 0.f, 2.f, 3.f, 1.f, 0.f);
}

} // namespace

PresetControllerMenu::PresetControllerMenu(const IRECT& bounds, const IVStyle& style, Tidelark& plug)
  : IContainerBase(bounds),
    IVectorBase(style, true, true),
    mPlug(plug),
    mFieldText(16.f, kLightGrey, "Lato", EAlign::Center, EVAlign::Middle, 0.f, COLOR_WHITE, COLOR_BLACK),
    mBackdropColor(255, 21, 21, 21)
{
  AttachIControl(this, "");
}

PresetControllerMenu::~PresetControllerMenu() = default;

void PresetControllerMenu::OnAttached()
{
  IGraphics* g = GetUI();
  const IRECT& b = GetRECT();
  const IVStyle& style = GetStyle();

  // A text button: the splash on the click, the browser's operation when the splash ends.
  auto textButton = [&](const IRECT& r, const char* label, IActionFunction operation) {
    auto* button = new IVButtonControl(r, SplashClickActionFunc, label, style, true, true, EVShape::Rectangle);
    button->SetAnimationEndActionFunction(std::move(operation));
    AddChildControl(button);
    return button;
  };
  // "<" takes the first kArrowWidth of the container and ">" the next, both at the container's
  // full height.
  textButton(IRECT(b.L, b.T, b.L + kArrowWidth, b.B), "<", [this](IControl*) { StepSlot(-1); });
  textButton(IRECT(b.L + kArrowWidth, b.T, b.L + 2 * kArrowWidth, b.B), ">", [this](IControl*) { StepSlot(+1); });

  // EmptyClickActionFunc gives this button no operation: it only paints the dark panel. It is
  // added before the icons so that they are drawn over it.
  AddChildControl(new IVButtonControl(kIconPanelRect, EmptyClickActionFunc, "", PanelStyle(mBackdropColor), true,
                                      true, EVShape::Rectangle));
  const IBitmap save = g->LoadBitmap("Save.png", 1, false, 2);
  const IBitmap trash = g->LoadBitmap("Trash.png", 1, false, 2);
  // Unlike the text buttons, the icons call ArmMode on the press itself, with no splash in
  // between.
  AddChildControl(new IBButtonControl(kSaveIconX, kIconY, save, [this](IControl*) { ArmMode(kBrowseOverwrite); }));
  AddChildControl(new IBButtonControl(kDeleteIconX, kIconY, trash, [this](IControl*) { ArmMode(kBrowseReset); }));

  // The name button comes last so that a name wider than the button is drawn whole, over the
  // arrows and the icon panel; its clickable area touches neither, so no click changes hands.
  mNameButton = textButton(kNameButtonRect, RecalledText().c_str(), [this](IControl* c) { OpenPresetMenu(c); });
}

std::string PresetControllerMenu::RecalledText() const
{
  // RecalledPresetName gives no value when no slot is known, and the "Choose Preset..." text is
  // used instead.
  return RecalledPresetName(mPlug, mPlug.GetRecalledPresetIdx()).value_or(kChoosePresetText);
}

// The message tag and the payload are ignored; only the payload's size is checked.
void PresetControllerMenu::OnMsgFromDelegate(int, int dataSize, const void*)
{
  // The message only says that the slot changed; the plug-in holds the slot.
  if (dataSize != static_cast<int>(sizeof(int32_t)) || !mNameButton || mMode != kBrowseLoad)
    return;
  // An open name field covers the button, and its commit sets the label, so the idle tick leaves
  // the label alone.
  if (IGraphics* g = GetUI(); g && g->GetControlWithTag(kSavePresetFieldTag))
    return;
  ShowPresetName(RecalledText());
}

void PresetControllerMenu::ShowPresetName(const std::string& name)
{
  if (mNameButton)
    mNameButton->SetLabelStr(name.c_str());
}

void PresetControllerMenu::LoadSlot(int slot) { LoadPresetSlot(mPlug, slot, this); }

void PresetControllerMenu::RemoveNameField()
{
  if (IGraphics* g = GetUI())
    g->RemoveControlWithTag(kSavePresetFieldTag);
}

void PresetControllerMenu::StepSlot(int step)
{
  RemoveNameField();
  // With no presets the modulo would divide by zero. Adding n keeps a step of -1 from going
  // negative. For example, with n = 8: slot 0 minus 1 gives (0 - 1 + 8) % 8 = 7, and slot 7 plus 1
  // gives 15 % 8 = 0.
  const int n = mPlug.NPresets();
  if (n == 0)
    return;
  LoadSlot((mPlug.GetCurrentPresetIdx() + step + n) % n);
}

void PresetControllerMenu::ArmMode(EPresetBrowserMode mode)
{
  // While a mode is armed, a press of either icon cancels it rather than switching to the other
  // mode.
  if (mMode != kBrowseLoad)
  {
    CancelPendingMode();
    return;
  }
  RemoveNameField();
  // The icons exist only after OnAttached, which also sets mNameButton.
  mNameButton->SetLabelStr(mode == kBrowseOverwrite ? kOverwritePrompt : kResetPrompt);
  mMode = mode;
}

void PresetControllerMenu::CancelPendingMode()
{
  RemoveNameField();
  mMode = kBrowseLoad;
  // Reloading the slot goes through ShowPresetName, which puts the slot's name back in place of
  // the prompt.
  LoadSlot(mPlug.GetCurrentPresetIdx());
}

void PresetControllerMenu::OpenPresetMenu(IControl*)
{
  // The menu is rebuilt at every opening, so the texts and the check mark follow the current
  // state. An item's index is its slot.
  mMenu.Clear();
  const int current = mPlug.GetCurrentPresetIdx();
  for (int i = 0; i < mPlug.NPresets(); ++i)
  {
    const std::string text = PresetMenuText(mPlug, i);
    mMenu.AddItem(text.c_str(), -1, i == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  }
  if (IGraphics* g = GetUI())
    g->CreatePopupMenu(*this, mMenu, mNameButton->GetTargetRECT(), 0);
}

void PresetControllerMenu::OnPopupMenuSelection(IPopupMenu* menu, int)
{
  if (!menu)
    return;
  const int slot = menu->GetChosenItemIdx();
  // A negative index, one past the items or a missing item means no usable choice, so nothing
  // happens.
  if (slot < 0 || slot >= menu->NItems() || !menu->GetItem(slot))
    return;
  switch (mMode)
  {
    case kBrowseLoad: LoadSlot(slot); break;
    case kBrowseOverwrite:
    {
      // The parameter values are captured now, when the slot is chosen; changes made before the
      // name is committed are not stored.
      auto* field = new SavePresetField(kNameButtonRect, mNameButton, MakeUserPresetParams(mPlug), kSavePresetPrompt,
                                        mFieldText, slot);
      // The field's action removes it by its tag.
      field->SetActionFunction([](IControl* c) { c->GetUI()->RemoveControlWithTag(kSavePresetFieldTag); });
      AddChildControl(field, kSavePresetFieldTag, kSavePresetFieldGroup);
      // The label is cleared so the field's text is not drawn over it. The mode returns to load at
      // once, and the open field alone keeps idle updates from relabelling the button.
      mNameButton->SetLabelStr("");
      mMode = kBrowseLoad;
      break;
    }
    case kBrowseReset:
    {
      std::error_code error;
      // A failed delete is only logged, and the slot is loaded either way.
      if (!DeleteFileIfPresent(UserPresetPath(slot), &error))
        std::fprintf(stderr, "Tidelark: the user preset of slot %d was not deleted: %s\n", slot,
                     error.message().c_str());
      LoadSlot(slot);
      // CancelPendingMode then clears any name field, returns to load mode and reloads the current
      // slot.
      CancelPendingMode();
      break;
    }
  }
}
