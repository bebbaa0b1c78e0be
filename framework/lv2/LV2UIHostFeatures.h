// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user interface takes from the host's features: the window to embed into, the
// optional resize, touch and port-subscription interfaces, and the plug-in instance when the
// host grants access to it.

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

struct LV2UIHostFeatures
{
  LV2UI_Widget parent = nullptr;              // an X11 window id; required
  const LV2UI_Resize* resize = nullptr;       // the host's side: the user interface tells its size
  const LV2UI_Touch* touch = nullptr;         // gesture begin and end
  const LV2UI_Port_Subscribe* subscribe = nullptr;
  LV2_Handle instance = nullptr;              // instance-access
};

// User-interface thread: reads the features (which may be null or empty).
LV2UIHostFeatures ReadLV2UIHostFeatures(const LV2_Feature* const* features);
