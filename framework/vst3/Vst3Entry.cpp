// SPDX-License-Identifier: GPL-3.0-or-later
// The module's exported entry points: the factory with its one audio effect class, and the
// module entry and exit that Linux hosts call around it.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <travesty/factory.h>

#include "framework/vst3/IPlugVST3.h"
#include "framework/vst3/Vst3Text.h"

namespace
{
constexpr int32_t kManyInstances = 0x7FFFFFFF;
constexpr int32_t kUnicodeFlag = 0x10;
constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSdkVersion = "VST 3.7.0";

struct Factory
{
  const void* vtbl;
};

// The plug-in's version as hosts show it: "major.minor.patch".
std::string VersionText(int vendorVersion)
{
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d", (vendorVersion >> 16) & 0xFFFF, (vendorVersion >> 8) & 0xFF,
                vendorVersion & 0xFF);
  return text;
}

v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** obj)
{
  if (!obj)
    return V3_INVALID_ARG;
  if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_factory_iid) ||
      v3_tuid_match(iid, v3_plugin_factory_2_iid) || v3_tuid_match(iid, v3_plugin_factory_3_iid))
  {
    *obj = self;
    return V3_OK;
  }
  *obj = nullptr;
  return V3_NO_INTERFACE;
}

// The factory is one static object: references are not counted.
uint32_t V3_API Ref(void*) { return 1; }
uint32_t V3_API Unref(void*) { return 1; }

v3_result V3_API FactoryInfo(void*, v3_factory_info* info)
{
  if (!info)
    return V3_INVALID_ARG;
  *info = {};
  const Vst3PlugInfo& plug = GetVst3PlugInfo();
  CopyToChars(plug.config->mfrName, info->vendor, sizeof info->vendor);
  CopyToChars(plug.url, info->url, sizeof info->url);
  CopyToChars(plug.email, info->email, sizeof info->email);
  info->flags = kUnicodeFlag;
  return V3_OK;
}

int32_t V3_API NumClasses(void*) { return 1; }

// A text field of a class-info record: bytes, or UTF-16 in the records that say so.
template <size_t N>
void CopyText(std::string_view text, char (&out)[N])
{
  CopyToChars(text, out, N);
}
template <size_t N>
void CopyText(std::string_view text, int16_t (&out)[N])
{
  CopyToUtf16(text, out, N);
}

// What the three versions of the class-info record share: the class, how many instances, the
// category and the name.
template <typename Info>
v3_result FillClassInfo(int32_t idx, Info* info)
{
  if (!info || idx != 0)
    return V3_INVALID_ARG;
  *info = {};
  const Vst3PlugInfo& plug = GetVst3PlugInfo();
  std::memcpy(info->class_id, plug.classId, sizeof info->class_id);
  info->cardinality = kManyInstances;
  CopyText(kCategory, info->category);
  CopyText(plug.config->pluginName, info->name);
  return V3_OK;
}

// The second and third add the flags, sub-categories, vendor, version and interface version.
template <typename Info>
v3_result FillExtendedClassInfo(int32_t idx, Info* info)
{
  const v3_result result = FillClassInfo(idx, info);
  if (result != V3_OK)
    return result;
  const Vst3PlugInfo& plug = GetVst3PlugInfo();
  info->class_flags = 0;
  CopyText(plug.subCategories, info->sub_categories);
  CopyText(plug.config->mfrName, info->vendor);
  CopyText(VersionText(plug.config->vendorVersion), info->version);
  CopyText(kSdkVersion, info->sdk_version);
  return V3_OK;
}

v3_result V3_API ClassInfo(void*, int32_t idx, v3_class_info* info) { return FillClassInfo(idx, info); }
v3_result V3_API ClassInfo2(void*, int32_t idx, v3_class_info_2* info) { return FillExtendedClassInfo(idx, info); }
v3_result V3_API ClassInfo3(void*, int32_t idx, v3_class_info_3* info) { return FillExtendedClassInfo(idx, info); }

v3_result V3_API SetHostContext(void*, v3_funknown**) { return V3_OK; }

// Only the audio effect class, asked for any interface the instance has.
v3_result V3_API CreateInstance(void*, const v3_tuid classId, const v3_tuid iid, void** instance)
{
  if (!instance)
    return V3_INVALID_ARG;
  *instance = nullptr;
  if (!v3_tuid_match(classId, GetVst3PlugInfo().classId))
    return V3_NO_INTERFACE;
  IPlugVST3* plug = IPlugVST3::Create();
  if (!plug)
    return V3_INTERNAL_ERR;
  const v3_result result = plug->QueryInterface(iid, instance);
  if (result != V3_OK)
  {
    plug->Ref();
    plug->Unref(); // frees it
  }
  return result;
}

const v3_plugin_factory_cpp kFactoryTable = {
  {QueryInterface, Ref, Unref},
  {FactoryInfo, NumClasses, ClassInfo, CreateInstance},
  {ClassInfo2},
  {ClassInfo3, SetHostContext},
};
Factory gFactory{&kFactoryTable};
} // namespace

extern "C" {
__attribute__((visibility("default"))) void* GetPluginFactory() { return &gFactory; }
// Hosts call these around using the factory; nothing to set up. Linux hosts pass the module's
// handle; Windows hosts call InitDll after loading the DLL and ExitDll before unloading it (a
// Windows module's exports are its module definition's: hosts/vst3/exports.def).
#ifdef _WIN32
bool InitDll() { return true; }
bool ExitDll() { return true; }
#else
__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }
__attribute__((visibility("default"))) bool ModuleExit() { return true; }
#endif
}
