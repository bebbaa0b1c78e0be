// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/UserPresetFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "framework/files/LocalAppDataFolder.h"
#include "framework/files/OutputFile.h"
#include "framework/files/Utf8Path.h"

namespace fs = std::filesystem;

namespace
{
// The file template, kept with its Windows separators; ExpandLocalAppData converts them.
constexpr std::string_view kUserPresetFolder = "%localappdata%\\Quillmere\\Tidelark Presets\\";
constexpr std::string_view kUserPresetFileSuffix = " User Preset.json";

void SetError(std::error_code* error, std::error_code value)
{
  if (error)
    *error = value;
}
} // namespace

std::string UserPresetPath(int slot)
{
  return std::string(kUserPresetFolder) + std::to_string(slot) + std::string(kUserPresetFileSuffix);
}

std::string ExpandLocalAppData(const std::string& path)
{
  // Separators first, so that a '\' inside the substituted folder name stays as it is.
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  const size_t at = result.find(kLocalAppDataToken);
  if (at == std::string::npos)
    return result;
  if (const auto folder = LocalAppDataFolder())
    result.replace(at, kLocalAppDataToken.size(), *folder);
  return result;
}

std::string ReadTextFile(const std::string& path)
{
  const fs::path file = PathFromUtf8(ExpandLocalAppData(path));
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    return std::string(kAbsentFileMarker);
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::string(kAbsentFileMarker);
  std::string content;
  char buffer[8192];
  while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
  {
    content.append(buffer, static_cast<size_t>(in.gcount()));
    if (content.size() > kMaxUserPresetFileBytes)
      return std::string(kAbsentFileMarker);
  }
  if (in.bad() || content.empty())
    return std::string(kAbsentFileMarker);
  return content;
}

bool WriteTextFile(const std::string& path, std::string_view text, std::error_code* error)
{
  fs::path target = PathFromUtf8(ExpandLocalAppData(path));
  if (!target.has_parent_path())
    target = fs::path(".") / target;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec)
  {
    SetError(error, ec);
    return false;
  }

  // An unnamed file renamed over the slot's file once complete: a killed save leaves nothing,
  // and the leftovers of saves killed before this one are removed on the way.
  if (!WriteWholeFile(Utf8FromPath(target), text, ec))
  {
    SetError(error, ec);
    return false;
  }
  return true;
}

bool DeleteFileIfPresent(const std::string& path, std::error_code* error)
{
  const fs::path file = PathFromUtf8(ExpandLocalAppData(path));
  RemoveStaleTempFiles(Utf8FromPath(file));
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    return true;
  if (!fs::remove(file, ec) && ec)
  {
    SetError(error, ec);
    return false;
  }
  return true;
}
