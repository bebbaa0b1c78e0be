// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/files/LocalAppDataFolder.h"

#include <cstdlib>
#include <string_view>

namespace
{
// Beneath $HOME when $XDG_DATA_HOME is not usable.
constexpr std::string_view kHomeDataSubfolder = "/.local/share";

// Null, unset or relative values count as not absolute, so they fall through to the next choice.
bool IsAbsolute(const char* path) { return path && path[0] == '/'; }
} // namespace

std::optional<std::string> LocalAppDataFolder()
{
  std::string folder;
  // An absolute $XDG_DATA_HOME wins; otherwise $HOME "/home/u" gives "/home/u/.local/share".
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsolute(xdg))
    folder = xdg;
  else if (const char* home = std::getenv("HOME"); IsAbsolute(home))
    folder = std::string(home) + std::string(kHomeDataSubfolder);
  else
    return std::nullopt;
  // Trailing separators are dropped, so "/data//" becomes "/data".
  while (!folder.empty() && folder.back() == '/')
    folder.pop_back();
  return folder;
}
