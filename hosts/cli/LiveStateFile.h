// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tidelark live's session state, kept like a host keeps a plug-in's state with a session: the
// instance's state (as 'tidelark render --state' reads it) in $XDG_STATE_HOME/tidelark/live.state
// ($HOME/.local/state/tidelark/live.state when XDG_STATE_HOME is unset or not absolute), read at
// start and written, atomically, at exit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The state file's path; empty (with the reason in error) when neither variable gives a folder.
std::string LiveStatePath(std::string& error);

// The saved state, or nothing when there is none yet. A file that cannot be read or is not a
// saved state also gives nothing, with the reason in problem: the caller starts from the defaults.
std::optional<std::vector<uint8_t>> LoadLiveState(const std::string& path, std::string& problem);

// Writes state to path, creating its folder; the old file stays until the new one is complete.
bool SaveLiveState(const std::string& path, const std::vector<uint8_t>& state, std::string& error);
