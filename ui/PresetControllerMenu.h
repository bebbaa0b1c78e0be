// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preset browser along the top bar: "<" and ">" step through the preset slots, the name
// button opens the slot menu (the current slot checked, slots with a user preset file shown as
// "- User: " and the stored name), and the save and delete icons on their dark panel arm the next
// menu choice to overwrite a slot (the name field opens over the name button) or to reset it
// (its user preset file is deleted). A second press of either icon cancels the armed mode.
//
// The text buttons act when their 100 ms splash ends; the icons act on the press. A name wider
// than the name button is drawn whole around the button's centre, over its neighbours.
//
// The name button names the slot the values were last recalled from, however they were recalled
// (here, by a host's preset menu, by a restored session): when the editor opens, and whenever the
// plug-in's idle tick tells of another slot, unless a menu choice is armed or the name field is
// open. With no recalled slot it reads "Choose Preset..."

#include <string>

#include "framework/graphics/IContainerBase.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/IVectorBase.h"
#include "presets/PresetNameDisplay.h"

class IVButtonControl;
class Tidelark;

// What the next choice in the slot menu does.
enum EPresetBrowserMode
{
  kBrowseLoad = 0,      // loads the slot
  kBrowseOverwrite = 1, // opens the name field to write the slot's user preset
  kBrowseReset = 2,     // deletes the slot's user preset file and loads the slot
};

// The name button's text while no recalled slot is known.
inline constexpr const char* kChoosePresetText = "Choose Preset...";
// The name button's prompts while a menu choice is armed.
inline constexpr const char* kOverwritePrompt = "Select preset slot to overwrite";
inline constexpr const char* kResetPrompt = "Select preset slot to reset";

class PresetControllerMenu : public IContainerBase, public IVectorBase, public IPresetNameDisplay
{
public:
  PresetControllerMenu(const IRECT& bounds, const IVStyle& style, Tidelark& plug);
  ~PresetControllerMenu() override;

  // The children keep their fixed positions.
  void OnResize() override {}
  void OnAttached() override;
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override;
  // The plug-in's idle tick: the recalled slot (one int32) changed.
  void OnMsgFromDelegate(int msgTag, int dataSize, const void* data) override;
  void Draw(IGraphics&) override {}

  // Builds the slot menu and opens it below the name button.
  void OpenPresetMenu(IControl* caller);
  // Leaves overwrite or reset mode: removes a pending name field and reloads the current slot.
  void CancelPendingMode();
  // The name button shows the name (slot loads call this).
  void ShowPresetName(const std::string& name) override;

  EPresetBrowserMode GetMode() const { return mMode; }
  IVButtonControl* GetNameButton() const { return mNameButton; }
  const IText& GetFieldText() const { return mFieldText; }
  const IPopupMenu& GetMenu() const { return mMenu; }

private:
  void StepSlot(int step);
  void ArmMode(EPresetBrowserMode mode);
  void LoadSlot(int slot);
  void RemoveNameField();
  // The name of the slot the values were last recalled from, or "Choose Preset...".
  std::string RecalledText() const;

  Tidelark& mPlug;
  EPresetBrowserMode mMode = kBrowseLoad;
  IPopupMenu mMenu;
  IVButtonControl* mNameButton = nullptr;
  IText mFieldText;
  IColor mBackdropColor;
};
