#pragma once
// The settings a command gives a new instance, applied in a fixed order: saved state, factory
// preset, preset slot, then each parameter change in command-line order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Tidelark;

struct InstanceSettings
{
  std::optional<std::vector<uint8_t>> state;
  std::optional<std::string> preset; // a factory preset's slot number or name
  std::optional<int> slot;
  std::vector<std::string> assignments;
};

// Checks every setting against the instance (preset names and ranges, parameter names and
// values) and applies them. On failure says why in error; the instance is then discarded.
// Values that the parameter cannot hold as given (out of range, between steps) are stored
// constrained, with a note on stderr.
// command names the command in the notes ("render", "preset save").
bool ApplySettings(Tidelark& plug, const InstanceSettings& settings, const char* command, std::string& error);

// The factory preset slot named by text (a slot number or a preset name), or nothing with
// the reason in error.
std::optional<int> FindFactoryPreset(const Tidelark& plug, const std::string& text, std::string& error);
