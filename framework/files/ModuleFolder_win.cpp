// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/files/ModuleFolder.h"

#include <windows.h>

#include <vector>

#include "framework/files/Utf8Path.h"

std::string ModuleFolder()
{
  HMODULE module = nullptr;
  // FROM_ADDRESS finds the module holding this function, so a plug-in library reports its own
  // file; UNCHANGED_REFCOUNT means no FreeLibrary is owed.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModuleFolder), &module))
    return {};
  // Long paths may exceed MAX_PATH: the buffer grows until the name fits.
  std::vector<wchar_t> name(MAX_PATH);
  for (;;)
  {
    const DWORD size = ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (size == 0)
      return {};
    // A size below the buffer's means the whole name fit; an equal size means truncation.
    if (size < name.size())
      return Utf8FromPath(std::filesystem::path(std::wstring(name.data(), size)).parent_path());
    // Doubles from MAX_PATH: 260, 520, 1040 until it fits.
    name.resize(name.size() * 2);
  }
}
