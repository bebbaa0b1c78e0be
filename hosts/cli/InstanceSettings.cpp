// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/InstanceSettings.h"

#include "hosts/cli/NumberText.h"
#include "hosts/cli/ParamArgs.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/Suggestions.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"

namespace
{
// The made slots at the start of the preset list are the factory presets.
int NumFactoryPresets(const Tidelark& plug)
{
  // Counting stops at the first slot that is not initialised, so made slots after a gap are not
  // counted as factory presets.
  int n = 0;
  while (n < plug.NPresets() && plug.GetPreset(n).mInitialized)
    ++n;
  return n;
}
} // namespace

std::optional<int> FindFactoryPreset(const Tidelark& plug, const std::string& text, std::string& error)
{
  const int nFactory = NumFactoryPresets(plug);
  // A number is tried first, so a name made only of digits is read as a slot; with five factory
  // presets, "2" gives 2 and "7" is refused as out of range.
  if (const auto idx = ParseWholeNumber<int>(text))
  {
    if (*idx < 0 || *idx >= nFactory)
    {
      error = "preset " + text + " is out of range: the factory presets are 0 to " + std::to_string(nFactory - 1);
      return std::nullopt;
    }
    return *idx;
  }
  std::vector<std::string> names;
  for (int i = 0; i < nFactory; ++i)
    names.emplace_back(plug.GetPresetName(i));
  // An exact match wins over the case-insensitive pass below.
  for (int i = 0; i < nFactory; ++i)
  {
    if (text == names[static_cast<size_t>(i)])
      return i;
  }
  // The factory names differ in more than case, so this finds one at most.
  for (int i = 0; i < nFactory; ++i)
  {
    if (LowerAscii(text) == LowerAscii(names[static_cast<size_t>(i)]))
      return i;
  }
  // The suggestion is built only from the factory names.
  const std::string suggestion = DidYouMean(NearestNames(text, names));
  error = "unknown preset " + Quoted(text) + (suggestion.empty() ? " (see 'tidelark presets' for the names)" : suggestion);
  return std::nullopt;
}

std::optional<CheckedSettings> CheckSettings(const Tidelark& plug, InstanceSettings settings, std::string& error)
{
  CheckedSettings checked;
  checked.state = std::move(settings.state);
  // The assignment inside the condition stores the index; on failure, error already holds
  // FindFactoryPreset's reason.
  if (settings.preset && !(checked.presetIdx = FindFactoryPreset(plug, *settings.preset, error)))
    return std::nullopt;
  // Changes are parsed in command-line order, and the first bad one stops the check.
  for (const std::string& text : settings.assignments)
  {
    const auto change = ParseParamAssignment(plug, text, error);
    if (!change)
      return std::nullopt;
    checked.changes.push_back(*change);
  }
  // The slot is checked against every preset slot, not only the factory ones.
  if (settings.slot && (*settings.slot < 0 || *settings.slot >= plug.NPresets()))
  {
    error = "slot " + std::to_string(*settings.slot) + " is out of range: the preset slots are 0 to " +
            std::to_string(plug.NPresets() - 1);
    return std::nullopt;
  }
  checked.slot = settings.slot;
  return checked;
}

bool ApplySettings(Tidelark& plug, const CheckedSettings& settings, const char* command, std::string& error)
{
  // Steps run in a fixed order, so a later step overrides an earlier one: state, then factory
  // preset, then slot, then each parameter change.
  if (settings.state)
    RestoreState(plug, *settings.state);
  if (settings.presetIdx)
    plug.RestorePreset(*settings.presetIdx);
  // Loading the slot is the only step here that can fail.
  if (settings.slot && !LoadPresetSlot(plug, *settings.slot, nullptr))
  {
    error = "cannot load preset slot " + std::to_string(*settings.slot);
    return false;
  }
  for (const ParamAssignment& change : settings.changes)
    ApplyHostChange(plug, change, command);
  return true;
}
