// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2HostFeatures.h"

#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>

namespace
{
// Walks the host's null-terminated feature array and returns the data of the first entry whose URI
// matches. A null array ends the loop at once, an entry without a URI is skipped, and no match
// gives null.
const void* FindFeature(const LV2_Feature* const* features, const char* uri)
{
  for (int i = 0; features && features[i]; ++i)
  {
    if (features[i]->URI && std::strcmp(features[i]->URI, uri) == 0)
      return features[i]->data;
  }
  return nullptr;
}

// The maximum block length among the options, or 0; only an atom:Int value is read.
int MaxBlockLength(const LV2_Options_Option* options, LV2_URID_Map* map)
{
  if (!options)
    return 0;
  // Both URIDs are mapped on every call, because option keys and types can only be compared
  // through the host's own map.
  const LV2_URID key = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
  // The options array ends at an entry whose key is 0 and whose value is null.
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o)
  {
    // The size check guards the four-byte copy. memcpy reads the value without assuming the host's
    // pointer is aligned for int32_t.
    if (o->key == key && o->type == atomInt && o->size == sizeof(int32_t) && o->value)
    {
      int32_t length = 0;
      std::memcpy(&length, o->value, sizeof(length));
      // A zero or negative length gives 0, the same as no option at all.
      return length > 0 ? length : 0;
    }
  }
  return 0;
}
} // namespace

// Without urid:map, every URID stays 0 and maxBlockLength stays 0 even when options are present,
// since their keys could not be compared.
LV2HostFeatures ReadLV2HostFeatures(const LV2_Feature* const* features, const char* stateKeyUri,
                                    const char* presetSlotKeyUri)
{
  LV2HostFeatures found;
  auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(FindFeature(features, LV2_URID__map)));
  if (!map || !map->map)
    return found;
  found.hasMap = true;
  LV2Urids& u = found.urids;
  u.atomBlank = map->map(map->handle, LV2_ATOM__Blank);
  u.atomObject = map->map(map->handle, LV2_ATOM__Object);
  u.atomChunk = map->map(map->handle, LV2_ATOM__Chunk);
  u.atomFloat = map->map(map->handle, LV2_ATOM__Float);
  u.atomDouble = map->map(map->handle, LV2_ATOM__Double);
  u.atomInt = map->map(map->handle, LV2_ATOM__Int);
  u.atomLong = map->map(map->handle, LV2_ATOM__Long);
  u.timePosition = map->map(map->handle, LV2_TIME__Position);
  u.timeBeatsPerMinute = map->map(map->handle, LV2_TIME__beatsPerMinute);
  // The two state keys come from the caller, so the plug-in's own properties are mapped beside the
  // standard ones.
  u.stateKey = map->map(map->handle, stateKeyUri);
  u.presetSlotKey = map->map(map->handle, presetSlotKeyUri);
  const auto* options = static_cast<const LV2_Options_Option*>(FindFeature(features, LV2_OPTIONS__options));
  found.maxBlockLength = MaxBlockLength(options, map);
  return found;
}
