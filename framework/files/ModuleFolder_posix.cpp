// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/files/ModuleFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ModuleFolder()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) != 0 && info.dli_fname && info.dli_fname[0] == '/')
    return fs::path(info.dli_fname).parent_path().string();
  // The main program is reported under the name it was started by, which may be relative.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}
