// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Provided by the bundle's library: what the VST3 wrapper needs to describe and create the plug-in.

#include <cstdint>
#include <memory>

#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugProcessor.h"

struct Vst3PlugInfo
{
  const IPlugConfig* config; // name, vendor, version (as hosts show it: major.minor.patch), latency
  uint8_t classId[16];       // the audio effect's class ID, never to change between versions
  const char* subCategories; // such as "Fx|Dynamics"
  const char* url;
  const char* email;
  // Whether the host may offer a parameter for automation beyond what the parameter's own flag
  // says (a parameter that belongs to the editor's view rather than the sound); null: the flag alone.
  bool (*hostAutomates)(int paramIdx);
  // Main thread: a view of the plug-in's editor for the host (referenced once; it keeps keepAlive
  // referenced while it lives), or null. Null: the plug-in shows no editor in this format.
  struct v3_plugin_view** (*createView)(IPlugAPIBase& plug, struct v3_funknown** keepAlive);
};

// One plug-in object seen through both halves of the framework's surface.
struct Vst3PlugObject
{
  std::unique_ptr<IPlugAPIBase> base;
  IPlugProcessor* processor = nullptr; // the same object as base
};

const Vst3PlugInfo& GetVst3PlugInfo();
// Constructs one plug-in instance with its parameters at their defaults. Host's main thread.
Vst3PlugObject MakeVst3Plug();
