// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2UIHostFeatures.h"

#include <cstring>

#include <lv2/instance-access/instance-access.h>

namespace
{
void* FindFeature(const LV2_Feature* const* features, const char* uri)
{
  // The feature array ends at a null entry, and a null array is read as empty. The first entry
  // with a matching URI wins.
  for (int i = 0; features && features[i]; ++i)
  {
    // Entries without a URI are skipped.
    if (features[i]->URI && std::strcmp(features[i]->URI, uri) == 0)
      return features[i]->data;
  }
  return nullptr;
}
} // namespace

LV2UIHostFeatures ReadLV2UIHostFeatures(const LV2_Feature* const* features)
{
  LV2UIHostFeatures found;
  found.parent = FindFeature(features, LV2_UI__parent);
  found.resize = static_cast<const LV2UI_Resize*>(FindFeature(features, LV2_UI__resize));
  found.touch = static_cast<const LV2UI_Touch*>(FindFeature(features, LV2_UI__touch));
  found.subscribe = static_cast<const LV2UI_Port_Subscribe*>(FindFeature(features, LV2_UI__portSubscribe));
  // This is the host's instance handle, or null when the host does not grant instance access.
  found.instance = FindFeature(features, LV2_INSTANCE_ACCESS_URI);
  // An interface whose function pointer is null counts as absent, so callers only need to test the
  // struct pointer.
  if (found.resize && !found.resize->ui_resize)
    found.resize = nullptr;
  if (found.touch && !found.touch->touch)
    found.touch = nullptr;
  if (found.subscribe && !found.subscribe->subscribe)
    found.subscribe = nullptr;
  return found;
}
