// SPDX-License-Identifier: GPL-3.0-or-later
// Paths, the local application-data folder, and the whole-file helpers with their atomic write.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/presets/UserPresetFolder.h"

namespace
{
// The template keeps Windows backslashes whatever the platform; only the slot number varies.
TEST(UserPresetPathTest, TemplateKeepsItsSeparatorsAndTakesTheSlotInDecimal)
{
  EXPECT_EQ(UserPresetPath(0), "%localappdata%\\Quillmere\\Tidelark Presets\\0 User Preset.json");
  EXPECT_EQ(UserPresetPath(12), "%localappdata%\\Quillmere\\Tidelark Presets\\12 User Preset.json");
}

using ExpandTest = UserPresetFolderTest;

// XDG_DATA_HOME is used only when it is absolute and not empty, with a trailing slash dropped;
// otherwise an absolute HOME gives HOME/.local/share; otherwise the token is left in place. A
// backslash inside the variable is kept, so only the template's own separators become '/'.
TEST_F(ExpandTest, FolderComesFromXdgDataHomeThenHomeElseTokenStays)
{
  constexpr const char* kSuffix = "/Quillmere/Tidelark Presets/0 User Preset.json";
  struct Case
  {
    const char* label;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expectedPrefix;
  };
  const Case cases[] = {
    {"absolute XDG", "/x/data", "/home/u", "/x/data"},
    {"XDG with trailing slash", "/x/data/", "/home/u", "/x/data"},
    {"XDG with a backslash kept", "/x/a\\b", "/home/u", "/x/a\\b"},
    {"relative XDG ignored", "x/data", "/home/u", "/home/u/.local/share"},
    {"empty XDG ignored", "", "/home/u", "/home/u/.local/share"},
    {"no XDG", std::nullopt, "/home/u", "/home/u/.local/share"},
    {"relative HOME ignored", std::nullopt, "home/u", "%localappdata%"},
    {"empty HOME ignored", "", "", "%localappdata%"},
    {"neither", std::nullopt, std::nullopt, "%localappdata%"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    SetEnv("XDG_DATA_HOME", c.xdg);
    SetEnv("HOME", c.home);
    EXPECT_EQ(ExpandLocalAppData(UserPresetPath(0)), c.expectedPrefix + kSuffix);
  }
}

// Only the first occurrence of the token is replaced, and the match is case-sensitive; backslashes
// still turn into '/' when nothing is replaced, and a path without backslashes passes through
// unchanged.
TEST_F(ExpandTest, OnlyTheFirstExactTokenIsReplaced)
{
  SetEnv("XDG_DATA_HOME", std::string("/d"));
  EXPECT_EQ(ExpandLocalAppData("%localappdata%\\a\\%localappdata%"), "/d/a/%localappdata%");
  EXPECT_EQ(ExpandLocalAppData("%LocalAppData%\\a"), "%LocalAppData%/a");
  EXPECT_EQ(ExpandLocalAppData("/plain/path"), "/plain/path");
}

using ReadTextFileTest = UserPresetFolderTest;

// "nada" is the absent marker: a missing file, an empty file, a file over kMaxUserPresetFileBytes
// and a folder all read as it, just as a file holding those four bytes does.
TEST_F(ReadTextFileTest, GivesTheBytesUnchangedOrTheAbsentMarker)
{
  const fs::path file = mRoot / "f";
  struct Case
  {
    const char* label;
    std::optional<std::string> content; // nothing: no file
    std::string expected;
  };
  // The length argument keeps the embedded NUL; built from the literal alone, the string would
  // stop before it.
  const std::string bytes("{\r\n\"a\":\0\x01}\n", 11);
  const Case cases[] = {
    {"missing", std::nullopt, "nada"},
    {"empty", "", "nada"},
    {"reads nada", "nada", "nada"},
    {"CR LF and NUL kept", bytes, bytes},
    {"too large", std::string(kMaxUserPresetFileBytes + 1, ' '), "nada"},
    {"largest accepted", std::string(kMaxUserPresetFileBytes, ' '), std::string(kMaxUserPresetFileBytes, ' ')},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Removed first, so a case with no content never sees the previous case's file.
    fs::remove(file);
    if (c.content)
      WriteBytes(file, *c.content);
    EXPECT_EQ(ReadTextFile(file.string()), c.expected);
  }
  EXPECT_EQ(ReadTextFile(mRoot.string()), "nada") << "a folder is not a file";
}

TEST_F(ReadTextFileTest, ExpandsTheToken)
{
  // The file sits under mRoot, so the template path reaches it only through the token's expansion.
  WriteSlotFile(7, "{}");
  EXPECT_EQ(ReadTextFile(UserPresetPath(7)), "{}");
}

using WriteTextFileTest = UserPresetFolderTest;

// The shorter second write must leave no tail of the first content, and the folder must hold only
// the slot's file.
TEST_F(WriteTextFileTest, CreatesTheFolderAndReplacesTheWholeFileLeavingNoTemporaryFile)
{
  std::error_code ec;
  ASSERT_TRUE(WriteTextFile(UserPresetPath(0), "a long first content", &ec)) << ec.message();
  ASSERT_TRUE(WriteTextFile(UserPresetPath(0), "short", &ec)) << ec.message();
  EXPECT_EQ(ReadBytes(SlotFile(0)), "short");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"0 User Preset.json"});
}

// Slot 3's files from the ended process go whatever their counter, 0 or 5; the running process's
// file and slot 4's file stay.
TEST_F(WriteTextFileTest, RemovesTheSlotsTemporaryFilesThatKilledSavesLeft)
{
  // A process id that no longer runs: a child that has ended and been reaped.
  const pid_t child = fork();
  if (child == 0)
    _exit(0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string live = std::to_string(getpid());
  WriteSlotFile(3, "old");
  for (const std::string& name : {".3 User Preset.json.tmp." + dead + ".0", ".3 User Preset.json.tmp." + dead + ".5",
                                  ".3 User Preset.json.tmp." + live + ".0", ".4 User Preset.json.tmp." + dead + ".0"})
    WriteBytes(PresetFolder() / name, "{\"Params\":");

  std::error_code ec;
  ASSERT_TRUE(WriteTextFile(UserPresetPath(3), "new", &ec)) << ec.message();
  EXPECT_EQ(ReadBytes(SlotFile(3)), "new");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{".3 User Preset.json.tmp." + live + ".0",
                                                       ".4 User Preset.json.tmp." + dead + ".0", "3 User Preset.json"}))
    << "only slot 3's files of ended processes go";
}

// Writes that fail must keep the old file byte for byte and leave nothing else in the folder.
class FailedWriteTest : public UserPresetFolderTest
{
protected:
  // The old content is written through WriteTextFile itself, so the folder exists and holds
  // exactly one file before each test.
  void SetUp() override
  {
    UserPresetFolderTest::SetUp();
    ASSERT_TRUE(WriteTextFile(UserPresetPath(2), kOld));
  }

  void ExpectOldFileIntact() const
  {
    EXPECT_EQ(ReadBytes(SlotFile(2)), kOld);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"2 User Preset.json"});
  }

  static constexpr const char* kOld = R"({"Params":{},"PresetName":"old"})";
};

TEST_F(FailedWriteTest, DiskFullHalfwayKeepsTheOldFile)
{
  // A file-size limit makes write() fail partway for every user, root included, like a full disk.
  struct FileSizeLimit
  {
    // SIGXFSZ is ignored so that crossing the 64-byte limit makes write() fail with EFBIG instead
    // of ending the process; the 4096-byte content crosses it.
    FileSizeLimit()
    {
      getrlimit(RLIMIT_FSIZE, &saved);
      previousHandler = signal(SIGXFSZ, SIG_IGN);
      rlimit limit = saved;
      limit.rlim_cur = 64;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit and the handler are put back as the block ends, before the checks read files and
    // gtest writes its output.
    ~FileSizeLimit()
    {
      setrlimit(RLIMIT_FSIZE, &saved);
      signal(SIGXFSZ, previousHandler);
    }
    rlimit saved{};
    sighandler_t previousHandler{};
  };
  std::error_code ec;
  bool written = true;
  {
    FileSizeLimit limit;
    written = WriteTextFile(UserPresetPath(2), std::string(4096, 'x'), &ec);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ec, std::errc::file_too_large);
  ExpectOldFileIntact();
}

// A folder with contents occupies slot 3's path; the write fails, the folder and its contents
// stay, and no temporary file is left beside it.
TEST_F(FailedWriteTest, TargetThatIsAFolderStaysAndNothingIsLeft)
{
  fs::create_directories(SlotFile(3) / "inside");
  EXPECT_FALSE(WriteTextFile(UserPresetPath(3), "new"));
  EXPECT_TRUE(fs::is_directory(SlotFile(3) / "inside"));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"2 User Preset.json", "3 User Preset.json"}));
  EXPECT_EQ(ReadBytes(SlotFile(2)), kOld);
}

TEST_F(FailedWriteTest, ReadOnlyFolderKeepsTheOldFile)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes into read-only folders; the disk-full case covers root";
  // Read and search only, so no temporary file can be created in the folder; full access is
  // restored before the checks, and TearDown restores it as well.
  fs::permissions(PresetFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  std::error_code ec;
  EXPECT_FALSE(WriteTextFile(UserPresetPath(2), "new", &ec));
  EXPECT_EQ(ec, std::errc::permission_denied);
  fs::permissions(PresetFolder(), fs::perms::owner_all);
  ExpectOldFileIntact();
}

// The same blocking file as in the command test; ec must hold the error that stopped the folder's
// creation.
TEST_F(WriteTextFileTest, FolderThatCannotBeCreatedIsAFailure)
{
  WriteBytes(mRoot / "Quillmere", "a file where the folder belongs");
  std::error_code ec;
  EXPECT_FALSE(WriteTextFile(UserPresetPath(0), "new", &ec));
  EXPECT_TRUE(ec);
  EXPECT_EQ(ReadBytes(mRoot / "Quillmere"), "a file where the folder belongs");
}

using DeleteFileTest = UserPresetFolderTest;

// Returns true when nothing is there, and also when a folder occupies the path, which it leaves in
// place.
TEST_F(DeleteFileTest, DeletesOnlyAnExistingFile)
{
  WriteSlotFile(4, "{}");
  EXPECT_TRUE(DeleteFileIfPresent(UserPresetPath(4)));
  EXPECT_FALSE(fs::exists(SlotFile(4)));
  EXPECT_TRUE(DeleteFileIfPresent(UserPresetPath(4))) << "nothing to delete is no failure";

  fs::create_directories(SlotFile(5));
  EXPECT_TRUE(DeleteFileIfPresent(UserPresetPath(5)));
  EXPECT_TRUE(fs::is_directory(SlotFile(5))) << "a folder is never deleted";
}
} // namespace
