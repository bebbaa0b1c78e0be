// SPDX-License-Identifier: GPL-3.0-or-later
// The user preset files on Windows: the slot's path under the local application-data folder, and a
// folder whose name is not in the ANSI code page read, written and deleted through UTF-8 paths.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/files/LocalAppDataFolder.h"
#include "framework/files/Utf8Path.h"
#include "presets/UserPresetFiles.h"

namespace fs = std::filesystem;

TEST(UserPresetFilesWindows, TheSlotsFileIsInQuillmereTidelarkPresetsUnderLocalAppData)
{
  const auto folder = LocalAppDataFolder();
  ASSERT_TRUE(folder.has_value());
  const fs::path expanded = PathFromUtf8(ExpandLocalAppData(UserPresetPath(12)));
  EXPECT_EQ(expanded, PathFromUtf8(*folder) / L"Quillmere" / L"Tidelark Presets" / L"12 User Preset.json");
  EXPECT_EQ(expanded.wstring().find(L'/'), std::wstring::npos); // Windows' own separators throughout
}

TEST(UserPresetFilesWindows, AUnicodeFolderIsCreatedWrittenReadAndEmptiedThroughUtf8Paths)
{
  // "Zoë ☃", as a user's own folder might be called.
  const fs::path root = fs::temp_directory_path() / (L"tidelark-presets-" + std::to_wstring(::GetCurrentProcessId()));
  const fs::path folder = root / L"Zo\u00eb \u2603";
  const std::string file = Utf8FromPath(folder / L"0 User Preset.json");
  const std::string text = "{\"Params\":{},\"PresetName\":\"\xE6\x97\xA5\"}";
  std::error_code error;
  ASSERT_TRUE(WriteTextFile(file, text, &error)) << error.message();
  EXPECT_TRUE(fs::is_regular_file(folder / L"0 User Preset.json"));
  EXPECT_EQ(ReadTextFile(file), text);
  EXPECT_TRUE(DeleteFileIfPresent(file, &error));
  EXPECT_TRUE(IsAbsentFileText(ReadTextFile(file)));
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(root);
}
