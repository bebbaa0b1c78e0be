// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the wrapper takes from the host's features at instantiation: the URIDs it needs when the
// host maps URIs (state, tempo), and the largest block the host promises through its options.

#include <cstdint>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

struct LV2Urids
{
  LV2_URID atomBlank = 0;
  LV2_URID atomObject = 0;
  LV2_URID atomChunk = 0;
  LV2_URID atomFloat = 0;
  LV2_URID atomDouble = 0;
  LV2_URID atomInt = 0;
  LV2_URID atomLong = 0;
  LV2_URID timePosition = 0;
  LV2_URID timeBeatsPerMinute = 0;
  LV2_URID stateKey = 0;      // the plug-in's state property
  LV2_URID presetSlotKey = 0; // the recalled preset slot beside it
};

struct LV2HostFeatures
{
  bool hasMap = false; // without urid:map there is no state and no host tempo
  LV2Urids urids;
  int maxBlockLength = 0; // 0 when the host gives none
};

// Instantiation thread: reads the features (which may be null or empty).
LV2HostFeatures ReadLV2HostFeatures(const LV2_Feature* const* features, const char* stateKeyUri,
                                    const char* presetSlotKeyUri);
