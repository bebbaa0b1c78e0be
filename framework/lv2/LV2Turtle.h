// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bundle's Turtle, written from the plug-in's parameter declarations and its preset list.

#include <string>

#include "framework/lv2/LV2PlugFactory.h"

struct LV2TurtleFiles
{
  std::string manifest; // manifest.ttl
  std::string plugin;   // the plug-in's description, info.turtleFile
  std::string presets;  // presets.ttl
};

inline constexpr const char* kLV2PresetsFile = "presets.ttl";

// Build time. Every parameter becomes a control port described by info.describeParam (its
// sentence, group, value names and automation hint); every made preset slot becomes a preset
// carrying its state chunk, its slot number (so that the editor names the preset after a host
// recalls it) and the values the plug-in holds after recalling it (the slots are recalled on plug
// in turn to read them). Throws std::invalid_argument, naming the port or group, for a
// description that does not fit: value names that do not name each whole value from 0 to the
// maximum, a group index that does not exist, a group symbol that is no symbol or is taken.
LV2TurtleFiles MakeLV2Turtle(IPluginBase& plug, const LV2PlugInfo& info);
