// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host tempo carried by a time:Position object on the atom input.

#include <lv2/atom/atom.h>

#include "framework/lv2/LV2HostFeatures.h"

// Audio thread: true with bpm set when the event is a time:Position object carrying
// time:beatsPerMinute (as a float, double, int or long). Reads only; never allocates.
bool ReadTempoEvent(const LV2_Atom_Event& event, const LV2Urids& urids, double& bpm);
