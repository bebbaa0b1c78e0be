// SPDX-License-Identifier: GPL-3.0-or-later
// The one exported symbol, clap_entry, with the factory and the C callbacks behind it (the
// editor's in CLAPGui.cpp).

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include "framework/clap/CLAPGui.h"
#include "framework/clap/CLAPParams.h"
#include "framework/clap/CLAPPosixFdSupport.h"
#include "framework/clap/CLAPTailAndRender.h"
#include "framework/clap/IPlugCLAP.h"

namespace
{
// One plug-in instance as the host sees it: the C structure with the wrapper behind it.
struct Instance
{
  // The C structure the host holds; FactoryCreate points its plugin_data back at this Instance,
  // which is how every callback below finds the wrapper again.
  clap_plugin_t clap{};
  // Owns the wrapper; it is freed only when PlugDestroy deletes the whole Instance.
  std::unique_ptr<IPlugCLAP> plug;
};

// Every callback reaches its wrapper through this cast, so it holds only for a clap_plugin_t made
// by FactoryCreate, whose plugin_data is an Instance with a non-null plug.
IPlugCLAP& AsPlug(const clap_plugin_t* plugin) { return *static_cast<Instance*>(plugin->plugin_data)->plug; }

// ---- Audio ports ----
uint32_t PortCount(const clap_plugin_t* plugin, bool isInput) { return AsPlug(plugin).AudioPortCount(isInput); }
bool PortGet(const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
  // A null info pointer fails before the wrapper is asked, so AudioPortInfo always writes into a
  // real structure.
  return info && AsPlug(plugin).AudioPortInfo(index, isInput, *info);
}
const clap_plugin_audio_ports_t kAudioPorts = {PortCount, PortGet};

// ---- Parameters ----
uint32_t ParamCount(const clap_plugin_t* plugin) { return CLAPParams::Count(AsPlug(plugin).GetPlug()); }
bool ParamGetInfo(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
  return info && CLAPParams::GetInfo(AsPlug(plugin).GetPlug(), index, *info);
}
bool ParamGetValue(const clap_plugin_t* plugin, clap_id id, double* value)
{
  return value && AsPlug(plugin).ParamValue(id, *value);
}
bool ParamValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* display, uint32_t size)
{
  // A zero size leaves no room even for the terminating zero, so the call fails without writing
  // anything.
  if (!display || size == 0)
    return false;
  try
  {
    const std::string text = CLAPParams::ValueToText(AsPlug(plugin).GetPlug(), id, value);
    // ValueToText gives an empty text for an unknown id, and that becomes a failure rather than an
    // empty display.
    if (text.empty())
      return false;
    // snprintf keeps at most size - 1 characters and always terminates; with size 8, for example,
    // the text "-12.5 dB" shows as "-12.5 d".
    std::snprintf(display, size, "%s", text.c_str());
    return true;
  }
  catch (...) // nothing may cross into the host's C code
  {
    return false;
  }
}
bool ParamTextToValue(const clap_plugin_t* plugin, clap_id id, const char* display, double* value)
{
  return value && CLAPParams::TextToValue(AsPlug(plugin).GetPlug(), id, display, *value);
}
void ParamFlush(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out)
{
  // The host calls this while not processing; the wrapper passes on the editor's queued gestures
  // and values, then applies the host's input events.
  AsPlug(plugin).Flush(in, out);
}
const clap_plugin_params_t kParams = {ParamCount,       ParamGetInfo, ParamGetValue, ParamValueToText,
                                      ParamTextToValue, ParamFlush};

// ---- State ----
bool StateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
  try
  {
    // The stream is checked before it is dereferenced, and any exception from serialising becomes
    // a plain failure.
    return stream && AsPlug(plugin).SaveState(*stream);
  }
  catch (...)
  {
    return false;
  }
}
bool StateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream)
{
  try
  {
    return stream && AsPlug(plugin).LoadState(*stream);
  }
  catch (...)
  {
    return false;
  }
}
const clap_plugin_state_t kState = {StateSave, StateLoad};

// ---- Latency ----
uint32_t LatencyGet(const clap_plugin_t* plugin)
{
  // The latency in the plug-in's configuration is cast to CLAP's unsigned type as it stands.
  return static_cast<uint32_t>(AsPlug(plugin).GetPlug().GetConfig().latency);
}
const clap_plugin_latency_t kLatency = {LatencyGet};

// ---- Tail and render mode ----
// The output falls silent with the input (no reverberation or delay line of its own), and a render
// offline is the same as one in real time, sample for sample: the engine has no mode of its own.
uint32_t TailGet(const clap_plugin_t*) { return 0; }
const clap_plugin_tail_t kTail = {TailGet};
bool RenderHasHardRealtimeRequirement(const clap_plugin_t*) { return false; }
bool RenderSet(const clap_plugin_t*, clap_plugin_render_mode mode)
{
  // Both defined modes are accepted without changing anything, since rendering is the same either
  // way; any other mode value is refused.
  return mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE;
}
const clap_plugin_render_t kRender = {RenderHasHardRealtimeRequirement, RenderSet};

// ---- The plug-in ----
bool PlugInit(const clap_plugin_t* plugin) { return AsPlug(plugin).Init(); }
// Deleting the Instance also destroys the wrapper through its unique_ptr; the plugin pointer must
// not be used after this.
void PlugDestroy(const clap_plugin_t* plugin) { delete static_cast<Instance*>(plugin->plugin_data); }
// The minimum frame count is ignored; only the maximum sizes the wrapper's scratch buffers.
bool PlugActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t, uint32_t maxFrames)
{
  try
  {
    return AsPlug(plugin).Activate(sampleRate, maxFrames);
  }
  catch (...)
  {
    return false;
  }
}
void PlugDeactivate(const clap_plugin_t* plugin) { AsPlug(plugin).Deactivate(); }
// Starting and stopping need no work of their own: Activate has already prepared the buffers, and
// Process checks only that the instance is active.
bool PlugStartProcessing(const clap_plugin_t*) { return true; }
void PlugStopProcessing(const clap_plugin_t*) {}
void PlugReset(const clap_plugin_t* plugin) { AsPlug(plugin).Reset(); }
clap_process_status PlugProcess(const clap_plugin_t* plugin, const clap_process_t* process)
{
  // A null process structure gives an error status instead of a dereference.
  return process ? AsPlug(plugin).Process(*process) : CLAP_PROCESS_ERROR;
}
// The gui, its timer and its descriptor only for a plug-in with an editor.
const void* PlugGetExtension(const clap_plugin_t* plugin, const char* id)
{
  if (!id)
    return nullptr;
  // These three extensions are offered only when this instance has an editor, so the gui callbacks
  // can count on CLAPEditorOf returning non-null.
  if (std::strcmp(id, CLAP_EXT_GUI) == 0 || std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0 ||
      std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
    return CLAPEditorOf(plugin) ? CLAPGuiExtension(id) : nullptr;
  if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0)
    return &kAudioPorts;
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
    return &kParams;
  if (std::strcmp(id, CLAP_EXT_STATE) == 0)
    return &kState;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0)
    return &kLatency;
  if (std::strcmp(id, CLAP_EXT_TAIL) == 0)
    return &kTail;
  if (std::strcmp(id, CLAP_EXT_RENDER) == 0)
    return &kRender;
  return nullptr;
}
void PlugOnMainThread(const clap_plugin_t*) {}

// ---- The descriptor and the factory ----
const clap_plugin_descriptor_t& Descriptor()
{
  // Function-local statics are built once, on first use, and C++ makes their initialisation
  // thread-safe; the descriptor's strings point into info and version, which live as long as the
  // library.
  static const CLAPPlugInfo& info = GetCLAPPlugInfo();
  static const std::string version = [] {
    const int v = info.config->vendorVersion;
    // The version packs three byte-sized fields: 0x00010203, for example, becomes "1.2.3".
    return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
  }();
  static const clap_plugin_descriptor_t descriptor = [] {
    clap_plugin_descriptor_t d{};
    d.clap_version = CLAP_VERSION;
    d.id = info.id;
    d.name = info.config->pluginName;
    d.vendor = info.config->mfrName;
    d.url = info.url;
    // The plug-in info has no manual or support address, so empty strings are given rather than
    // null pointers.
    d.manual_url = "";
    d.support_url = "";
    d.version = version.c_str();
    d.description = info.description;
    d.features = const_cast<const char**>(info.features);
    return d;
  }();
  return descriptor;
}

// The library holds exactly one plug-in, so index 0 is the only valid descriptor index.
uint32_t FactoryCount(const clap_plugin_factory_t*) { return 1; }
const clap_plugin_descriptor_t* FactoryDescriptor(const clap_plugin_factory_t*, uint32_t index)
{
  return index == 0 ? &Descriptor() : nullptr;
}

// Main thread: null for another id, an incompatible host or when memory runs out.
const clap_plugin_t* FactoryCreate(const clap_plugin_factory_t*, const clap_host_t* host, const char* id)
{
  // The requested id must match the descriptor's id exactly, since strcmp compares case for case.
  if (!host || !id || !clap_version_is_compatible(host->clap_version) || std::strcmp(id, Descriptor().id) != 0)
    return nullptr;
  try
  {
    auto instance = std::make_unique<Instance>();
    instance->plug = IPlugCLAP::Create(host);
    // Create returns null when the plug-in object cannot be made, and the unique_ptr then frees
    // the half-built Instance.
    if (!instance->plug)
      return nullptr;
    // The initialiser follows clap_plugin_t's field order: the descriptor, plugin_data, then the
    // callbacks from init to on_main_thread.
    instance->clap = {
      &Descriptor(),   instance.get(),      PlugInit,           PlugDestroy, PlugActivate,     PlugDeactivate,
      PlugStartProcessing, PlugStopProcessing, PlugReset, PlugProcess, PlugGetExtension, PlugOnMainThread,
    };
    // Ownership passes to the host here and comes back in PlugDestroy, which deletes the Instance
    // through plugin_data.
    return &instance.release()->clap;
  }
  catch (...)
  {
    // A failed allocation or any exception from constructing the plug-in gives null rather than
    // crossing into the host's C code.
    return nullptr;
  }
}
const clap_plugin_factory_t kFactory = {FactoryCount, FactoryDescriptor, FactoryCreate};

// There is no library-wide setup: everything is per instance or built lazily in Descriptor.
bool EntryInit(const char*) { return true; }
void EntryDeinit() {}
const void* EntryGetFactory(const char* id)
{
  // The plug-in factory is the only factory offered; any other id, or a null one, gives null.
  return id && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}
} // namespace

// Used both by PlugGetExtension and by the editor's callbacks; null when the instance has no
// editor.
CLAPEditor* CLAPEditorOf(const clap_plugin_t* plugin) { return AsPlug(plugin).Editor(); }

// The one symbol the host looks up by name; its functions hand out kFactory.
CLAP_EXPORT extern const clap_plugin_entry_t clap_entry = {CLAP_VERSION, EntryInit, EntryDeinit, EntryGetFactory};
