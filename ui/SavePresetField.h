// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-line name field the preset browser puts over its name button after a slot was chosen
// to overwrite: a click opens the text entry with the prompt selected; committing writes the
// slot's user preset file with the values taken when the slot was chosen, puts the name on the
// name button and removes the field (its action). Escape with the pointer over the field removes
// it without saving.

#include <nlohmann/json.hpp>

#include "framework/graphics/controls/IEditableTextControl.h"

class IVButtonControl;

// The tag the name field is attached under; removing this tag removes a pending field.
inline constexpr int kSavePresetFieldTag = 66;
// The group the name field is attached in.
inline constexpr const char* kSavePresetFieldGroup = "savePreset";
// The field's text until the user types a name.
inline constexpr const char* kSavePresetPrompt = "Write a name for the preset";
// What the name button shows when the preset file could not be written.
inline constexpr const char* kPresetNotSavedText = "Preset not saved";

class SavePresetField : public IEditableTextControl
{
public:
  // paramsSnapshot: the "Params" object of the values to store; nameButton: the display to
  // relabel after saving (owned by the context, which outlives the field).
  SavePresetField(const IRECT& bounds, IVButtonControl* nameButton, nlohmann::json paramsSnapshot,
                  const char* prompt, const IText& text, int slot);
  ~SavePresetField() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;

  int GetSlot() const { return mSlot; }

private:
  int mSlot;
  nlohmann::json mParamsSnapshot;
  IVButtonControl* mNameButton;
};
