// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/files/LocalAppDataFolder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>

#include "framework/files/Utf8Path.h"

namespace
{
std::optional<std::string> FolderFromWide(const wchar_t* folder)
{
  // A null or empty string yields nothing, so the caller can try its fallback.
  if (!folder || folder[0] == L'\0')
    return std::nullopt;
  std::string text = Utf8FromPath(std::filesystem::path(folder));
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/'))
    text.pop_back();
  return text;
}
} // namespace

std::optional<std::string> LocalAppDataFolder()
{
  PWSTR known = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known)))
  {
    // Converted before CoTaskMemFree releases the shell's allocation.
    std::optional<std::string> folder = FolderFromWide(known);
    ::CoTaskMemFree(known);
    // An empty answer from the shell also falls through to the environment variable.
    if (folder)
      return folder;
  }
  // Without the shell's answer, the variable that Windows sets to the same folder.
  return FolderFromWide(::_wgetenv(L"LOCALAPPDATA"));
}
