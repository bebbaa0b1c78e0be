// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saved-state files: the plug-in's state (46 little-endian doubles, 368 bytes) as the
// host stores it, read from and written to disk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Tidelark;

constexpr size_t kStateBytes = 368;

// Reads a state file. A file of another size is an error unless force is set; then it is
// read as it is (at most the first kStateBytes bytes matter, the rest is ignored anyway).
std::optional<std::vector<uint8_t>> ReadStateFile(const std::string& path, bool force, std::string& error);

// Restores a state through the host's set-chunk call, as a host restoring a project does.
void RestoreState(Tidelark& plug, const std::vector<uint8_t>& state);

// The current state through the host's get-chunk call.
std::vector<uint8_t> CurrentState(const Tidelark& plug);
