// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a preset load shows the loaded slot's name: the preset browser's name button.

#include <string>

class IPresetNameDisplay
{
public:
  virtual ~IPresetNameDisplay() = default;
  // User-interface thread: replace the shown text with this name, as given (already cut).
  virtual void ShowPresetName(const std::string& name) = 0;
};
