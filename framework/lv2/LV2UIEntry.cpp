// SPDX-License-Identifier: GPL-3.0-or-later
// The user interface library's one exported symbol, lv2ui_descriptor, and the C callbacks behind
// it. Every callback runs on the host's user-interface thread.

#include <cstdio>
#include <cstring>
#include <string>

#include <lv2/ui/ui.h>

#include "framework/lv2/IPlugLV2UI.h"
#include "framework/lv2/LV2PlugFactory.h"
#include "framework/lv2/LV2Uris.h"

namespace
{
// Every handle the host passes back is the object that Instantiate released to it, so the cast
// recovers that object.
IPlugLV2UI* AsUI(LV2UI_Handle handle) { return static_cast<IPlugLV2UI*>(handle); }

// Ownership passes to the host through the released pointer, and Cleanup deletes it. When creation
// fails, the reason goes to standard error under the plug-in's URI and null is returned, which
// tells the host that no user interface was made.
LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
  try
  {
    std::string error;
    auto ui = IPlugLV2UI::Create(write, controller, features, widget, error);
    if (!ui)
      std::fprintf(stderr, "%s: the editor cannot open: %s\n", GetLV2PlugInfo().uri, error.c_str());
    return ui.release();
  }
  catch (...) // nothing may cross into the host's C code
  {
    return nullptr;
  }
}

// Deletes the object that Instantiate handed to the host.
void Cleanup(LV2UI_Handle handle) { delete AsUI(handle); }

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
  AsUI(handle)->PortEvent(port, bufferSize, format, buffer);
}

// Under the LV2 idle interface a nonzero result asks the host to close the user interface, so an
// exception closes the editor.
int Idle(LV2UI_Handle handle)
{
  try
  {
    return AsUI(handle)->Idle();
  }
  catch (...)
  {
    return 1;
  }
}

const LV2UI_Idle_Interface kIdleInterface = {Idle};

const void* ExtensionData(const char* uri)
{
  // The idle interface is the only extension offered, and a null URI gets null.
  return uri && std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}
} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
  // The statics keep the string alive for the program's life, because the descriptor holds only
  // its character pointer. Only index 0 names a user interface.
  static const std::string uri = LV2UiUri(GetLV2PlugInfo().uri);
  static const LV2UI_Descriptor descriptor = {uri.c_str(), Instantiate, Cleanup, PortEvent, ExtensionData};
  return index == 0 ? &descriptor : nullptr;
}
