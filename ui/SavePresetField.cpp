// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SavePresetField.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/controls/IVButtonControl.h"
#include "presets/UserPresetStore.h"

SavePresetField::SavePresetField(const IRECT& bounds, IVButtonControl* nameButton, nlohmann::json paramsSnapshot,
                                 const char* prompt, const IText& text, int slot)
  : IEditableTextControl(bounds, prompt, text, COLOR_TRANSPARENT),
    mSlot(slot),
    mParamsSnapshot(std::move(paramsSnapshot)),
    mNameButton(nameButton)
{
}

SavePresetField::~SavePresetField() = default;

void SavePresetField::OnMouseDown(float, float, const IMouseMod&)
{
  if (IGraphics* g = GetUI())
    g->CreateTextEntry(*this, mText, mRECT, GetStr().c_str(), 0);
}

bool SavePresetField::OnKeyDown(float, float, const IKeyPress& key)
{
  if (key.VK != kVK_ESCAPE)
    return false;
  if (IGraphics* g = GetUI())
    g->RemoveControlWithTag(kSavePresetFieldTag);
  return true;
}

void SavePresetField::OnTextEntryCompletion(const char* str, int)
{
  const std::string name = str ? str : "";
  std::error_code error;
  const bool saved = SaveUserPreset(mSlot, mParamsSnapshot, name, &error);
  if (!saved)
    std::fprintf(stderr, "Tidelark: the preset of slot %d was not saved: %s\n", mSlot, error.message().c_str());
  SetStr(name.c_str());
  // A name on the button says the preset is stored; a failed write must not look like one.
  mNameButton->SetLabelStr(saved ? name.c_str() : kPresetNotSavedText);
  // The action removes this field: nothing may touch it afterwards.
  SetDirty(true);
}
