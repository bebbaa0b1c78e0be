// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The URIs the wrapper builds from the plug-in's own URI.

#include <string>

// The key of the state property that holds the saved parameter values.
inline std::string LV2StateKeyUri(const char* pluginUri) { return std::string(pluginUri) + "#state"; }
// The key of the state property that holds the preset slot the values were last recalled from.
inline std::string LV2PresetSlotKeyUri(const char* pluginUri) { return std::string(pluginUri) + "#presetSlot"; }
// The URI of the factory preset in preset slot slotIdx.
inline std::string LV2PresetUri(const char* pluginUri, int slotIdx)
{
  return std::string(pluginUri) + ":preset:" + std::to_string(slotIdx);
}
// The URI of the plug-in's user interface.
inline std::string LV2UiUri(const char* pluginUri) { return std::string(pluginUri) + "#ui"; }
