// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Provided by the plug-in's CLAP library: what the CLAP wrapper needs to describe and create the
// plug-in.

#include <memory>

#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPluginBase.h"
#include "framework/plug/IPlugProcessor.h"

struct CLAPPlugInfo
{
  const IPlugConfig* config; // name, vendor and version
  const char* id;          // reverse-domain identifier, stable across versions
  const char* url;         // the product's web page, or ""
  const char* description; // one line
  const char* const* features; // null-terminated CLAP feature strings
  // Whether the host may record a parameter as automation beyond what the parameter's own flag
  // says (a parameter that belongs to the editor's view rather than the sound); null: the flag alone.
  bool (*hostAutomates)(int paramIdx);
};

// One plug-in object seen through both halves of the framework's surface.
struct CLAPPlugObject
{
  std::unique_ptr<IPluginBase> base;
  IPlugProcessor* processor = nullptr; // the same object as base
  // The same object again, for the editor and the host's view of its changes; null when the
  // plug-in has no editor.
  IPlugAPIBase* editorPlug = nullptr;
};

const CLAPPlugInfo& GetCLAPPlugInfo();
// Constructs one plug-in instance with its parameters at their defaults. Main thread.
CLAPPlugObject MakeCLAPPlug();
