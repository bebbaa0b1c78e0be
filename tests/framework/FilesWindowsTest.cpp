// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of framework/files: output files through the wide-character API (UTF-8 names,
// ReplaceFileW and MoveFileExW, no partial file, a killed write's leftovers removed, devices written
// in place), the local application-data folder and the module's folder.

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/files/LocalAppDataFolder.h"
#include "framework/files/ModuleFolder.h"
#include "framework/files/OutputFile.h"
#include "framework/files/Utf8Path.h"

namespace fs = std::filesystem;

namespace
{
// A name with characters from outside every ANSI code page: only the wide API can spell it.
constexpr const char* kUnicodeName = "Pr\xC3\xA9set \xE2\x98\x83 \xE6\x97\xA5.json";

// Reads in binary mode, so the bytes compared are the file's exact bytes, with no CR/LF
// translation.
std::string ReadBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class WindowsFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The folder is named by the process id so that test processes running at once each get their
    // own; remove_all clears what an earlier run with the same id left behind.
    mFolder = fs::temp_directory_path() / (L"tidelark-files-" + std::to_wstring(::GetCurrentProcessId()));
    fs::remove_all(mFolder);
    // create_directories gives false for a folder that already exists, so this also shows the
    // removal before it worked.
    ASSERT_TRUE(fs::create_directories(mFolder));
  }
  void TearDown() override
  {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  std::string Utf8(const fs::path& path) const { return Utf8FromPath(path); }
  // Sorted, so that comparisons do not depend on the order the directory listing returns.
  std::vector<std::wstring> Entries() const
  {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(mFolder))
      names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path mFolder;
};
} // namespace

TEST_F(WindowsFilesTest, AUtf8NameIsWrittenThroughTheWideApiAndReplacedWhole)
{
  // The target is built from the UTF-8 name and turned back into UTF-8 for the calls, so the test
  // goes through the library's own conversions both ways.
  const fs::path target = mFolder / PathFromUtf8(kUnicodeName);
  std::error_code error;
  ASSERT_TRUE(WriteWholeFile(Utf8(target), "first", error)) << error.message();
  // The name on disk is the UTF-16 of the UTF-8 text, found by the wide API.
  EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Pr\u00e9set \u2603 \u65e5.json"});
  EXPECT_EQ(ReadBytes(target), "first");

  OutputFile file;
  ASSERT_TRUE(file.Open(Utf8(target), error)) << error.message();
  // Descriptor() is -1 here even though Open succeeded.
  EXPECT_EQ(file.Descriptor(), -1);
  EXPECT_TRUE(file.IsSeekable());
  // The longer second content goes to a temporary file beside the target.
  ASSERT_TRUE(file.Write("second, longer", error));
  EXPECT_EQ(ReadBytes(target), "first"); // the old content until the commit
  ASSERT_TRUE(file.Commit(error)) << error.message();
  EXPECT_EQ(ReadBytes(target), "second, longer");
  EXPECT_EQ(Entries().size(), 1u); // no temporary file left
}

TEST_F(WindowsFilesTest, AReplacedFileKeepsItsAttributes)
{
  const fs::path target = mFolder / "kept.json";
  std::error_code error;
  ASSERT_TRUE(WriteWholeFile(Utf8(target), "old", error));
  // The hidden attribute is set on the old file only; seeing it after the rewrite shows that the
  // replacement takes on the old file's attributes.
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteWholeFile(Utf8(target), "new", error)) << error.message();
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_NE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFilesTest, AnAbandonedWriteLeavesTheOldFileAndNothingElse)
{
  const fs::path target = mFolder / "abandoned.json";
  std::error_code error;
  ASSERT_TRUE(WriteWholeFile(Utf8(target), "old", error));
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(Utf8(target), error));
    ASSERT_TRUE(file.Write("half", error));
    EXPECT_EQ(Entries().size(), 2u); // the target and the temporary file
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::wstring>{L"abandoned.json"});
}

TEST_F(WindowsFilesTest, AFolderIsRefusedAndAnEmptyPathToo)
{
  std::error_code error;
  // A folder fails with is_a_directory, an empty path fails, and a file in a missing folder fails;
  // the last check shows that none of these left a temporary file behind.
  EXPECT_FALSE(WriteWholeFile(Utf8(mFolder), "x", error));
  EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory));
  EXPECT_FALSE(WriteWholeFile("", "x", error));
  EXPECT_FALSE(WriteWholeFile(Utf8(mFolder / "no such folder" / "x.json"), "x", error));
  EXPECT_TRUE(error);
  EXPECT_TRUE(fs::is_empty(mFolder));
}

TEST_F(WindowsFilesTest, TheLeftoversOfAKilledWriteAreRemovedAndALiveProcesssAreKept)
{
  const fs::path target = mFolder / "slot.json";
  // Process ids are multiples of 4; 4294967292 is one that no process has.
  const fs::path stale = mFolder / ".slot.json.tmp.4294967292.0";
  // Temporary names follow .<target>.tmp.<process id>.<counter>; this one carries the running
  // process's id, so it must survive the cleanup.
  const fs::path live = mFolder / (L".slot.json.tmp." + std::to_wstring(::GetCurrentProcessId()) + L".99");
  // This one belongs to another target, so writing slot.json leaves it alone until
  // RemoveStaleTempFiles is called for other.json.
  const fs::path other = mFolder / ".other.json.tmp.4294967292.0";
  for (const fs::path& path : {stale, live, other})
    std::ofstream(path) << "leftover";
  std::error_code error;
  ASSERT_TRUE(WriteWholeFile(Utf8(target), "saved", error));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  RemoveStaleTempFiles(Utf8(mFolder / "other.json"));
  EXPECT_FALSE(fs::exists(other));
}

TEST_F(WindowsFilesTest, ADeviceIsWrittenInPlace)
{
  OutputFile file;
  std::error_code error;
  // NUL is the Windows null device; IsDirect means it is written in place, so no temporary file
  // ever appears in the folder.
  ASSERT_TRUE(file.Open("NUL", error)) << error.message();
  EXPECT_TRUE(file.IsDirect());
  EXPECT_TRUE(file.Write("into nothing", error));
  EXPECT_TRUE(file.Commit(error)) << error.message();
  EXPECT_TRUE(fs::is_empty(mFolder));
}

TEST(WindowsFolders, LocalAppDataIsTheKnownFolder)
{
  const auto folder = LocalAppDataFolder();
  ASSERT_TRUE(folder.has_value());
  PWSTR known = nullptr;
  // SHGetKnownFolderPath allocates the string with the COM allocator, so it is copied into a path
  // before CoTaskMemFree releases it.
  ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)));
  const fs::path expected(known);
  ::CoTaskMemFree(known);
  EXPECT_EQ(PathFromUtf8(*folder), expected);
  EXPECT_TRUE(PathFromUtf8(*folder).is_absolute());
  // The folder is given without a trailing separator.
  EXPECT_NE(folder->back(), '\\');
}

TEST(WindowsFolders, TheModuleFolderIsTheFolderOfTheRunningProgram)
{
  wchar_t self[MAX_PATH * 4];
  // A null module handle asks for the running executable's own path; size counts the characters
  // written, without the terminator.
  const DWORD size = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(PathFromUtf8(ModuleFolder()), fs::path(std::wstring(self, size)).parent_path());
}
