// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/LoadedModule.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>

LoadedModule::LoadedModule(const std::string& path)
{
  // The path's bytes are taken as UTF-8 and widened through a filesystem path, so non-ASCII paths
  // load too.
  const std::wstring wide = std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
  mHandle = ::LoadLibraryW(wide.c_str());
  if (!mHandle)
    mError = "LoadLibraryW failed with error " + std::to_string(::GetLastError()) + " for " + path;
}

LoadedModule::~LoadedModule()
{
  if (mHandle)
    ::FreeLibrary(static_cast<HMODULE>(mHandle));
}

void* LoadedModule::Symbol(const char* name) const
{
  return mHandle ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(mHandle), name)) : nullptr;
}
#else
#include <dlfcn.h>

LoadedModule::LoadedModule(const std::string& path)
{
  // RTLD_NOW resolves every symbol at load, so unresolved imports fail here rather than at a later
  // call; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
  mHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
    mError = ::dlerror();
}

LoadedModule::~LoadedModule()
{
  if (mHandle)
    ::dlclose(mHandle);
}

void* LoadedModule::Symbol(const char* name) const { return mHandle ? ::dlsym(mHandle, name) : nullptr; }
#endif
