// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user preset store: a slot's optional JSON file ({"Params":{...},"PresetName":"..."})
// overlays that slot of the framework's preset list. Loading a slot recalls the framework
// preset and then applies the file; slot 0's file is a new instance's starting sound.
// Failures are never shown to the user; operations that can fail return it to the caller.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "plugin/Parameters.h"
#include "presets/PresetNameDisplay.h"
#include "presets/UserPresetFiles.h"

class IPluginBase;
class Tidelark;

// Parameters never stored in nor loaded from a user preset file.
inline constexpr std::array<EParams, 3> kUserPresetExcludedParams = {kOverSampling, kDelta, kComparisonSlot};
// Any thread: whether the parameter is one of kUserPresetExcludedParams.
bool IsUserPresetExcludedParam(int paramIdx);

// Stands in for a missing or non-string "PresetName".
inline constexpr std::string_view kDefaultUserPresetName = "User Preset";
// The name display shows at most this many bytes of a loaded user preset's name.
inline constexpr size_t kMaxDisplayedNameBytes = 38;
// Precedes the stored name in the slot menu.
inline constexpr std::string_view kUserPresetMenuPrefix = "- User: ";

// A slot's parsed user preset file.
struct UserPreset
{
  std::string name;        // "PresetName", or "User Preset"
  nlohmann::json document; // the whole parsed file
};

// User-interface thread: the "Params" object of the current values, one member per parameter
// except the excluded three: doubles as JSON floating-point numbers, the others as integers
// truncated toward zero.
nlohmann::json MakeUserPresetParams(const IPluginBase& plug);

// User-interface thread: writes {"Params":params,"PresetName":name} compactly to the slot's
// file, replacing it atomically. Bytes of name that are not UTF-8 are stored as U+FFFD.
// Returns false (and the reason in error, when given) if the folder or file cannot be written.
bool SaveUserPreset(int slot, const nlohmann::json& params, const std::string& name,
                    std::error_code* error = nullptr);

// User-interface or constructor thread: the slot's user preset, or nothing when its file is
// absent, empty, reads "nada", is not valid JSON or nests values more than 8 levels deep.
std::optional<UserPreset> ReadUserPreset(int slot);

// User-interface or constructor thread: direct-sets every non-excluded parameter that has a
// number in the document's "Params" (constrained; truncated toward zero first for non-double
// parameters when truncateNonDouble), then refreshes the editor. No coupling, no host call.
void ApplyUserPresetParams(IPluginBase& plug, const nlohmann::json& document, bool truncateNonDouble);

// Any thread: a name cut for the name display, at the last whole UTF-8 character within
// kMaxDisplayedNameBytes bytes.
std::string CutPresetNameForDisplay(std::string_view name);

// User-interface thread: the slot menu's text for a slot: "- User: " and the stored name at
// full length when the slot has a user preset, else the framework preset's name.
std::string PresetMenuText(const IPluginBase& plug, int slot);

// User-interface thread: the name a load of the slot through the preset browser shows, for a slot
// the values were recalled from otherwise (a host's preset, a restored session): the cut name of
// the slot's user preset, else the slot's name when it is made. Nothing for a slot outside the
// list or an unmade one without a user preset.
std::optional<std::string> RecalledPresetName(const IPluginBase& plug, int slot);

// User-interface thread: loads a slot as the preset browser does: recalls the framework preset
// (making an unmade slot), shows its name, then applies the slot's user preset with
// non-double values truncated and shows its cut name. display may be null: nothing is shown.
// Returns false for a slot outside the preset list (nothing happens) or a failed recall.
bool LoadPresetSlot(Tidelark& plug, int slot, IPresetNameDisplay* display);

// Constructor thread (the constructor's start-up step): applies slot 0's user preset, values
// constrained untruncated, when the current preset is 0 and every parameter is at its default;
// otherwise marks the instance as blocked and leaves the values alone.
void ApplyStartupUserPreset(Tidelark& plug);
