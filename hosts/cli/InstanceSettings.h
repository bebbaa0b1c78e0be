// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings a command gives a new instance, applied in a fixed order: saved state, factory
// preset, preset slot, then each parameter change in command-line order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/cli/ParamArgs.h"

class Tidelark;

struct InstanceSettings
{
  std::optional<std::vector<uint8_t>> state;
  std::optional<std::string> preset; // a factory preset's slot number or name
  std::optional<int> slot;
  std::vector<std::string> assignments;
};

// The settings checked against an instance: the factory preset found, the slot in range and
// every parameter change parsed, ready to apply.
struct CheckedSettings
{
  std::optional<std::vector<uint8_t>> state;
  std::optional<int> presetIdx;
  std::optional<int> slot;
  std::vector<ParamAssignment> changes; // in command-line order
};

// Checks every setting against the instance (preset names and ranges, parameter names and
// values) before anything changes, so that a bad setting reports itself whatever its position.
// On failure returns nothing and says why in error.
std::optional<CheckedSettings> CheckSettings(const Tidelark& plug, InstanceSettings settings, std::string& error);

// Applies checked settings to the instance. On failure says why in error; the instance is then
// discarded. Values that the parameter cannot hold as given (out of range, between steps) are
// stored constrained, with a note on stderr.
// command names the command in the notes ("render", "preset save").
bool ApplySettings(Tidelark& plug, const CheckedSettings& settings, const char* command, std::string& error);

// The factory preset slot named by text (a slot number, or a preset name matched without regard
// to case), or nothing with the reason in error and the names nearest to an unknown one.
std::optional<int> FindFactoryPreset(const Tidelark& plug, const std::string& text, std::string& error);
