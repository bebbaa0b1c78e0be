// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state tests' subject: the core with a few values away from their defaults.

#include <cstdint>
#include <vector>

#include "plugin/Tidelark.h"

// The core's state after a factory preset and three changes, one of each kind of value.
inline std::vector<uint8_t> NonDefaultState()
{
  Tidelark core;
  core.RestorePreset(7);
  core.GetParam(kClip)->Set(33.3);
  core.GetParam(kLSyncRelease)->Set(2);
  core.GetParam(kOutputGain)->Set(-4.25);
  std::vector<uint8_t> state;
  core.SerializeState(state);
  return state;
}
