// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plug-in's shared library loaded by a test host from its path: dlopen on Linux, LoadLibraryW on
// Windows (the UTF-8 path handed over as UTF-16). Unloaded with the object.

#include <string>

class LoadedModule
{
public:
  explicit LoadedModule(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool Loaded() const { return mHandle != nullptr; }
  // Why the library did not load, as the system says it.
  const std::string& Error() const { return mError; }
  // The system's handle (what Linux VST3 hosts pass to ModuleEntry), null when not loaded.
  void* Handle() const { return mHandle; }
  // An exported symbol, or null.
  void* Symbol(const char* name) const;

private:
  void* mHandle = nullptr;
  std::string mError;
};
