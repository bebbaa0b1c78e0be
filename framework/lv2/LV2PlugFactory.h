// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Provided by the bundle's library: what the LV2 wrapper needs to describe and create the plug-in.

#include <memory>
#include <span>

#include "framework/plug/IPluginBase.h"
#include "framework/plug/IPlugProcessor.h"

// An output control port that shows a value the plug-in publishes as a one-channel control
// message on its idle tick (for example a meter), picked by the message's control tag.
struct LV2OutputValue
{
  const char* symbol;
  const char* name;
  int ctrlTag;
  double minimum;
  double maximum;
  const char* label;   // unit label as a parameter has one ("dB", "ms", "%", "Hz" or "")
  const char* comment; // one sentence for the host to show, or null
  int group;           // index into LV2PlugInfo::controlGroups, or -1 for none
};

// A group of control ports that a host may show together (pg:Group).
struct LV2ControlGroup
{
  const char* symbol;  // unique among the groups (audio groups included); the group is uri#group_symbol
  const char* name;
  const char* comment; // one sentence, or null
};

// What the host is told about a parameter's port besides what its IParam holds.
struct LV2ParamDescription
{
  const char* comment = nullptr; // one sentence for the host to show (rdfs:comment), or null
  int group = -1;                // index into LV2PlugInfo::controlGroups, or -1 for none
  // Names of the values 0, 1, ... of a stepped parameter, which the port then offers as an
  // enumeration; exactly one per value. Empty: an enumeration's own display texts.
  std::span<const char* const> valueNames = {};
  bool notAutomatic = false;     // a host should not offer it for automation
};

struct LV2PlugInfo
{
  const char* uri;         // the plug-in's URI; factory preset N is uri + ":preset:N"
  const char* binary;      // the shared library's file name inside the bundle
  const char* turtleFile;  // the plug-in's description file inside the bundle
  const char* pluginClass; // an lv2 class name such as "CompressorPlugin"
  const char* uiBinary;    // the user interface's library inside the bundle, or null for none
  std::span<const LV2OutputValue> outputValues;
  const char* name = nullptr; // the name hosts list it under; null: the configuration's plug-in name
  std::span<const LV2ControlGroup> controlGroups = {};
  // Build time: the description of parameter paramIdx's port; null describes none.
  LV2ParamDescription (*describeParam)(int paramIdx) = nullptr;
};

// One plug-in object seen through both halves of the framework's surface.
struct LV2PlugObject
{
  std::unique_ptr<IPluginBase> base;
  IPlugProcessor* processor = nullptr; // the same object as base
  // Audio thread, at the start of every run before the host's changes: takes what the bundle's
  // editor handed to this object (instance-access). Null: nothing to take. Must not allocate,
  // lock or wait.
  void (*takeEditorHandover)(IPluginBase& plug) = nullptr;
};

const LV2PlugInfo& GetLV2PlugInfo();
// Constructs one plug-in instance with its parameters at their defaults. Instantiation thread.
LV2PlugObject MakeLV2Plug();
