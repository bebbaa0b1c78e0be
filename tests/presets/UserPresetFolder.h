// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh temporary folder as $XDG_DATA_HOME for each test, so no test touches the real home
// folder; $XDG_DATA_HOME and $HOME are restored and the folder removed afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "presets/UserPresetFiles.h"

namespace fs = std::filesystem;

inline std::optional<std::string> GetEnv(const char* name)
{
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

inline void SetEnv(const char* name, const std::optional<std::string>& value)
{
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

inline std::string ReadBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class UserPresetFolderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mSavedXdg = GetEnv("XDG_DATA_HOME");
    mSavedHome = GetEnv("HOME");
    std::string pattern = (fs::temp_directory_path() / "tidelark-presets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
    SetEnv("XDG_DATA_HOME", mRoot.string());
  }

  void TearDown() override
  {
    SetEnv("XDG_DATA_HOME", mSavedXdg);
    SetEnv("HOME", mSavedHome);
    std::error_code ec;
    // Permissions changed by a test would stop the removal.
    fs::permissions(PresetFolder(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(mRoot, ec);
  }

  fs::path PresetFolder() const { return mRoot / "Quillmere" / "Tidelark Presets"; }
  fs::path SlotFile(int slot) const { return PresetFolder() / (std::to_string(slot) + " User Preset.json"); }
  void WriteSlotFile(int slot, const std::string& bytes) const { WriteBytes(SlotFile(slot), bytes); }

  // The names in the preset folder, sorted, to show that no temporary file is left behind.
  std::vector<std::string> FolderEntries() const
  {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PresetFolder(), ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path mRoot;

private:
  std::optional<std::string> mSavedXdg;
  std::optional<std::string> mSavedHome;
};
