// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings options, defined once for every command that starts from a new instance
// (render, preset save): --state, --force, --preset, --slot and --set, applied in that order.

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "hosts/cli/InstanceSettings.h"

struct SettingsOptions
{
  std::string statePath;                // --state
  bool force = false;                   // --force
  std::optional<std::string> preset;    // --preset
  std::optional<std::string> slot;      // --slot, checked when read
  std::vector<std::string> assignments; // --set, in command-line order
};

// Defines the options on parser, filling options.
void AddSettingsOptions(CLI::App& parser, SettingsOptions& options);

// The help lines of the settings options, for the commands' help texts.
extern const char* const kSettingsHelp;

// Checks the options' form and reads the state file. A slot that is not a number is a usage
// error (usageError set); a state file that cannot be read is not.
std::optional<InstanceSettings> ReadSettings(const SettingsOptions& options, bool& usageError, std::string& error);
