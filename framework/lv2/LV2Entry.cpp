// SPDX-License-Identifier: GPL-3.0-or-later
// The one exported symbol, lv2_descriptor, and the C callbacks behind it.

#include <cstring>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include "framework/lv2/IPlugLV2.h"

namespace
{
IPlugLV2* AsPlug(LV2_Handle instance) { return static_cast<IPlugLV2*>(instance); }

// Instantiation thread: null when the rate is refused or memory runs out.
LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
  try
  {
    return IPlugLV2::Create(sampleRate, features).release();
  }
  catch (...) // nothing may cross into the host's C code
  {
    return nullptr;
  }
}

// Audio or instantiation thread: must not allocate.
void ConnectPort(LV2_Handle instance, uint32_t port, void* data) { AsPlug(instance)->ConnectPort(port, data); }

// Instantiation thread.
void Activate(LV2_Handle instance) { AsPlug(instance)->Activate(); }

// Audio thread: must not allocate, lock, throw or wait.
void Run(LV2_Handle instance, uint32_t nFrames) { AsPlug(instance)->Run(nFrames); }

// Instantiation thread: nothing to stop.
void Deactivate(LV2_Handle) {}

// Instantiation thread.
void Cleanup(LV2_Handle instance) { delete AsPlug(instance); }

// Any thread but the instantiation thread, also during run: must not block run.
LV2_State_Status Save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*)
{
  try
  {
    return AsPlug(instance)->Save(store, handle);
  }
  catch (...)
  {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

// Instantiation thread, never concurrent with run or any other call on the instance.
LV2_State_Status Restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t, const LV2_Feature* const*)
{
  try
  {
    return AsPlug(instance)->Restore(retrieve, handle);
  }
  catch (...)
  {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

const LV2_State_Interface kStateInterface = {Save, Restore};

// Discovery class: any thread; must not allocate.
const void* ExtensionData(const char* uri)
{
  return uri && std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}
} // namespace

// Discovery class: any thread.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
  static const LV2_Descriptor descriptor = {
    GetLV2PlugInfo().uri, Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData,
  };
  return index == 0 ? &descriptor : nullptr;
}
