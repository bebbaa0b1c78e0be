// SPDX-License-Identifier: GPL-3.0-or-later
// OutputFile: whole-or-nothing replacement of regular files through links, direct writes into
// FIFOs and devices, clean-up of killed writes, and failures that leave nothing behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/files/OutputFile.h"

namespace
{
namespace fs = std::filesystem;

// Built twice: over unnamed temporary files, and over the named ones that file systems without
// unnamed files get (the library built with TIDELARK_FILES_NO_UNNAMED_TEMP).
#ifdef TIDELARK_FILES_NO_UNNAMED_TEMP
#define OUTPUT_FILE_TEST NamedTempOutputFileTest
#else
// The macro gives each build its own suite name, so results from the two builds stay apart.
#define OUTPUT_FILE_TEST OutputFileTest
#endif

std::string ReadBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The stream is a temporary, so the file is closed by the end of the statement.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// lstat describes a link itself rather than its target; a missing path fails the test through
// EXPECT_EQ.
mode_t ModeOf(const fs::path& path)
{
  struct stat info = {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

mode_t CurrentUmask()
{
  // The umask can only be read by setting it, so it is set to 0 and put straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A process id that is certainly not running: a child that has ended and been reaped.
pid_t DeadPid()
{
  // The child exits at once, and waitpid reaps it so that its id stands for no running process.
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Runs body in a forked child and gives its exit status (or -signal when a signal ended it).
int RunInChild(const std::function<int()>& body)
{
  const pid_t child = ::fork();
  // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
  // parent.
  if (child == 0)
    ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal is negated to keep it apart from exit codes: a SIGKILL death gives -9, while a clean
  // return 2 gives 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class OUTPUT_FILE_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp fills in the XXXXXX in place, which is why it gets the string's mutable data().
    std::string pattern = (fs::temp_directory_path() / "tidelark-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
  }

  void TearDown() override
  {
    std::error_code ec;
    fs::remove_all(mRoot, ec);
  }

  // The entries of a folder of the test, sorted.
  std::vector<std::string> Entries(const fs::path& folder) const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Hidden names anywhere under the test's folder: temporary files left behind.
  std::vector<std::string> HiddenFiles() const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(mRoot))
    {
      // Temporary names start with a dot, so any dotted name under the folder is a leftover.
      if (entry.path().filename().string().front() == '.')
        names.push_back(entry.path().string());
    }
    return names;
  }

  fs::path mRoot;
};

// The paths a regular file is reached by: the content must end up in the file, links stay links.
struct RegularTargetCase
{
  const char* label;
  // Builds the case's files and links inside an emptied test folder.
  std::function<void(const fs::path& root)> plant;
  const char* writePath;         // relative to the test folder
  // Relative to the test folder; it can differ from writePath when links lead elsewhere.
  const char* finalFile;         // the file that must hold the content
  std::vector<const char*> links; // must still be symbolic links afterwards
  mode_t expectedMode;           // permission bits; 0: a new file's (0666 less the umask)
};

TEST_F(OUTPUT_FILE_TEST, RegularTargetsAreReplacedWholeAndLinksStayLinks)
{
  // The old content is longer than the new one, so a tail would show if the file were overwritten
  // in place instead of replaced; chmod sets the mode that has to survive.
  const auto oldFile = [](const char* name, mode_t mode) {
    return [=](const fs::path& root) {
      WriteBytes(root / name, "old content that is longer than the new one");
      ::chmod((root / name).c_str(), mode);
    };
  };
  const RegularTargetCase cases[] = {
    {"new file", [](const fs::path&) {}, "out.bin", "out.bin", {}, 0},
    {"existing file keeps its mode", oldFile("out.bin", 0640), "out.bin", "out.bin", {}, 0640},
    {"absolute link",
     [&](const fs::path& root) {
       oldFile("data.bin", 0600)(root);
       fs::create_symlink(root / "data.bin", root / "link");
     },
     "link", "data.bin", {"link"}, 0600},
    {"relative link from another folder",
     [&](const fs::path& root) {
       fs::create_directories(root / "a" / "b");
       fs::create_directories(root / "data");
       oldFile("data/file", 0644)(root);
       fs::create_symlink("../../data/file", root / "a" / "b" / "link");
     },
     "a/b/link", "data/file", {"a/b/link"}, 0644},
    {"chained links",
     [&](const fs::path& root) {
       oldFile("file", 0604)(root);
       fs::create_symlink("file", root / "second");
       fs::create_symlink(root / "second", root / "first");
     },
     "first", "file", {"first", "second"}, 0604},
    {"dangling link creates its target",
     [](const fs::path& root) { fs::create_symlink("made", root / "link"); },
     "link", "made", {"link"}, 0},
  };
  const std::string content = "new content";
  // With a umask of 022, for example, a new file gets 0644.
  const mode_t newFileMode = 0666 & ~CurrentUmask();
  for (const RegularTargetCase& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Every case starts from an empty folder, so files planted by one case cannot reach the next.
    fs::remove_all(mRoot);
    fs::create_directory(mRoot);
    c.plant(mRoot);

    OutputFile file;
    std::error_code ec;
    ASSERT_TRUE(file.Open((mRoot / c.writePath).string(), ec)) << ec.message();
    EXPECT_FALSE(file.IsDirect());
    // The parents are compared with equivalent, since a resolved path such as one through
    // ../../data may be spelled differently from mRoot/data.
    EXPECT_TRUE(fs::equivalent(file.Target().parent_path(), mRoot / fs::path(c.finalFile).parent_path()));
    EXPECT_EQ(file.Target().filename(), fs::path(c.finalFile).filename());
    ASSERT_TRUE(file.Write(content, ec)) << ec.message();
    ASSERT_TRUE(file.Commit(ec)) << ec.message();

    EXPECT_EQ(ReadBytes(mRoot / c.finalFile), content);
    EXPECT_TRUE(S_ISREG(ModeOf(mRoot / c.finalFile)));
    // The mask keeps the permission bits and drops the file-type bits.
    EXPECT_EQ(ModeOf(mRoot / c.finalFile) & 07777, c.expectedMode ? c.expectedMode : newFileMode);
    for (const char* link : c.links)
      EXPECT_TRUE(fs::is_symlink(mRoot / link)) << link;
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
  }
}

TEST_F(OUTPUT_FILE_TEST, WriteWholeFileWritesAndReplaces)
{
  const fs::path target = mRoot / "whole";
  std::error_code ec;
  ASSERT_TRUE(WriteWholeFile(target.string(), "first, longer", ec)) << ec.message();
  ASSERT_TRUE(WriteWholeFile(target.string(), "second", ec)) << ec.message();
  EXPECT_EQ(ReadBytes(target), "second");
  // Both writes together leave the target alone in the folder, with no temporary file.
  EXPECT_EQ(Entries(mRoot), std::vector<std::string>{"whole"});
}

TEST_F(OUTPUT_FILE_TEST, UncommittedFileLeavesTheOldContentAndNothingElse)
{
  WriteBytes(mRoot / "kept", "old");
  // One name already exists and one does not; in both cases the file is dropped at the end of the
  // iteration without Commit.
  for (const char* name : {"kept", "never"})
  {
    SCOPED_TRACE(name);
    OutputFile file;
    std::error_code ec;
    ASSERT_TRUE(file.Open((mRoot / name).string(), ec)) << ec.message();
    ASSERT_TRUE(file.Write("new content", ec)) << ec.message();
  }
  EXPECT_EQ(ReadBytes(mRoot / "kept"), "old");
  EXPECT_EQ(Entries(mRoot), std::vector<std::string>{"kept"});
}

TEST_F(OUTPUT_FILE_TEST, FoldersAndLoopingLinksAreRefused)
{
  fs::create_directory(mRoot / "folder");
  fs::create_symlink(mRoot / "folder", mRoot / "to-folder");
  fs::create_symlink("loop-b", mRoot / "loop-a");
  fs::create_symlink("loop-a", mRoot / "loop-b");
  // A trailing slash and a link to a folder both count as a folder; two links pointing at each
  // other give the too-many-levels error.
  const struct
  {
    const char* path;
    std::errc expected;
  } cases[] = {
    {"folder", std::errc::is_a_directory},
    {"folder/", std::errc::is_a_directory},
    {"to-folder", std::errc::is_a_directory},
    {"loop-a", std::errc::too_many_symbolic_link_levels},
  };
  const std::vector<std::string> before = Entries(mRoot);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.path);
    OutputFile file;
    std::error_code ec;
    EXPECT_FALSE(file.Open((mRoot / c.path).string(), ec));
    EXPECT_EQ(ec, c.expected) << ec.message();
    // After a failed Open, no descriptor is kept.
    EXPECT_EQ(file.Descriptor(), -1);
  }
  // A refused Open creates nothing in the folder.
  EXPECT_EQ(Entries(mRoot), before);
  EXPECT_TRUE(fs::is_directory(mRoot / "folder"));
  EXPECT_TRUE(fs::is_empty(mRoot / "folder"));
}

TEST_F(OUTPUT_FILE_TEST, FifoIsWrittenDirectlyAndStaysAFifo)
{
  const fs::path fifo = mRoot / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing blocks until a reader opens it, and 100000 bytes fill the pipe, so
  // reading has to happen on another thread while the test writes.
  std::thread reader([&] { received = ReadBytes(fifo); });

  const std::string content(100000, 'f'); // more than a pipe holds at once
  OutputFile file;
  std::error_code ec;
  const bool opened = file.Open(fifo.string(), ec);
  EXPECT_TRUE(opened) << ec.message();
  if (!opened)
    ::close(::open(fifo.c_str(), O_WRONLY)); // lets the reader finish
  EXPECT_TRUE(file.IsDirect());
  EXPECT_FALSE(file.IsSeekable());
  EXPECT_TRUE(file.Write(content, ec)) << ec.message();
  EXPECT_TRUE(file.Commit(ec)) << ec.message();
  reader.join();

  EXPECT_EQ(received, content);
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(Entries(mRoot), std::vector<std::string>{"pipe"});
}

TEST_F(OUTPUT_FILE_TEST, DeviceIsWrittenDirectlyAndStaysADevice)
{
  // The link must lead to the device, and Target reports the device path rather than the link.
  fs::create_symlink("/dev/null", mRoot / "sink");
  for (const fs::path& path : {fs::path("/dev/null"), mRoot / "sink"})
  {
    SCOPED_TRACE(path);
    OutputFile file;
    std::error_code ec;
    ASSERT_TRUE(file.Open(path.string(), ec)) << ec.message();
    EXPECT_TRUE(file.IsDirect());
    EXPECT_EQ(file.Target(), "/dev/null");
    EXPECT_TRUE(file.Write("discarded", ec)) << ec.message();
    EXPECT_TRUE(file.Commit(ec)) << ec.message();
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
  }
  EXPECT_TRUE(fs::is_symlink(mRoot / "sink"));
}

TEST_F(OUTPUT_FILE_TEST, PipeBehindADescriptorLinkIsWrittenDirectly)
{
  // /dev/stdout on a pipe: the link reads "pipe:[N]", which names no file; only the kernel
  // can open it.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
  OutputFile file;
  std::error_code ec;
  EXPECT_TRUE(file.Open(path, ec)) << ec.message();
  EXPECT_TRUE(file.IsDirect());
  EXPECT_TRUE(file.Write("through the pipe", ec)) << ec.message();
  EXPECT_TRUE(file.Commit(ec)) << ec.message();
  ::close(ends[1]);
  // The zeroed buffer ends the received bytes with a NUL, which EXPECT_STREQ relies on; 16 is the
  // length of "through the pipe".
  char buffer[64] = {};
  EXPECT_EQ(::read(ends[0], buffer, sizeof(buffer)), 16);
  EXPECT_STREQ(buffer, "through the pipe");
  ::close(ends[0]);
}

// A shell's "> log" behind /dev/stdout: the descriptor's open file is written at its position,
// after what is already there, and stays the same file.
TEST_F(OUTPUT_FILE_TEST, RegularFileBehindADescriptorIsAppendedToNotReplaced)
{
  const fs::path log = mRoot / "log";
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"})
  {
    SCOPED_TRACE(prefix);
    // O_TRUNC empties the log for each prefix, and the descriptor stays at offset 7 after
    // "before,".
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "before,", 7), 7);
    struct stat before;
    ASSERT_EQ(::stat(log.c_str(), &before), 0);

    OutputFile file;
    std::error_code ec;
    ASSERT_TRUE(file.Open(prefix + std::to_string(fd), ec)) << ec.message();
    EXPECT_TRUE(file.IsDirect());
    EXPECT_TRUE(file.Write("written,", ec)) << ec.message();
    EXPECT_TRUE(file.Commit(ec)) << ec.message();
    // Writing through fd after the commit lands after "written,", which shows that both writes
    // share one file position.
    EXPECT_EQ(::write(fd, "after", 5), 5);
    ::close(fd);

    std::ifstream in(log);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before,written,after");
    struct stat after;
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    // The same inode shows the file was written in place, not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(HiddenFiles().empty());
  }
}

TEST_F(OUTPUT_FILE_TEST, OpenRemovesOnlyTheTargetsTemporaryFilesOfEndedProcesses)
{
  const std::string dead = std::to_string(DeadPid());
  const std::string live = std::to_string(::getpid());
  const std::vector<std::string> kept = {
    ".x.tmp." + live + ".0",      // this process may still be writing it
    ".x.tmp." + dead,             // not the temporary-name pattern
    ".x.tmp." + dead + ".0.old",  // likewise
    ".xy.tmp." + dead + ".0",     // another target's
  };
  for (const std::string& name : kept)
    WriteBytes(mRoot / name, "planted");
  // Names that fully match the pattern with a dead process id are removed, whatever the counter.
  WriteBytes(mRoot / (".x.tmp." + dead + ".0"), "left by a killed write");
  WriteBytes(mRoot / (".x.tmp." + dead + ".17"), "left by a killed write");

  {
    OutputFile file;
    std::error_code ec;
    // Open alone does the cleanup, with no Write or Commit.
    ASSERT_TRUE(file.Open((mRoot / "x").string(), ec)) << ec.message();
  }

  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(mRoot), expected);
}

TEST_F(OUTPUT_FILE_TEST, KilledWriteIsGoneOnceTheTargetIsWrittenAgain)
{
  const fs::path target = mRoot / "out";
  WriteBytes(target, "old");
  // The child opens and writes, then kills itself before committing, so its temporary file is left
  // behind; returning 2 means raise did not kill it.
  const int status = RunInChild([&] {
    OutputFile file;
    std::error_code ec;
    if (!file.Open(target.string(), ec) || !file.Write("partial", ec))
      return 1;
    ::raise(SIGKILL);
    return 2;
  });
  ASSERT_EQ(status, -SIGKILL);
  EXPECT_EQ(ReadBytes(target), "old");

  {
    OutputFile file;
    std::error_code ec;
    // This Open removes the child's leftover, since its process id no longer runs.
    ASSERT_TRUE(file.Open(target.string(), ec)) << ec.message();
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Entries(mRoot), std::vector<std::string>{"out"});
}

TEST_F(OUTPUT_FILE_TEST, InterruptedWriteLeavesNothingWithTheSignalCleanup)
{
  const fs::path target = mRoot / "out";
  const int status = RunInChild([&] {
    // The handler removes the temporary file, and the exit status shows the process still dies by
    // SIGTERM; the target never existed, so the folder ends up empty.
    InstallTempFileCleanupOnSignal();
    OutputFile file;
    std::error_code ec;
    if (!file.Open(target.string(), ec) || !file.Write("partial", ec))
      return 1;
    ::raise(SIGTERM);
    return 2;
  });
  EXPECT_EQ(status, -SIGTERM);
  EXPECT_EQ(Entries(mRoot), std::vector<std::string>{});
}

TEST_F(OUTPUT_FILE_TEST, FileSizeLimitFailsTheWriteAndLeavesTheOldFile)
{
  const fs::path target = mRoot / "out";
  WriteBytes(target, "old");
  // In a child: the limit and the ignored SIGXFSZ must not reach the rest of the tests.
  const int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // The 64-byte limit is well below the 4096 bytes written.
    const rlimit limit = {64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    OutputFile file;
    std::error_code ec;
    // Each failure step returns its own code (1 to 4), so the parent's status shows which check
    // failed.
    if (!file.Open(target.string(), ec))
      return 1;
    if (file.Write(std::string(4096, 'x'), ec))
      return 2;
    if (ec != std::errc::file_too_large || ec.message() != "File too large")
      return 3;
    if (file.Commit(ec) || ec != std::errc::file_too_large)
      return 4; // a partial content is never committed
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Entries(mRoot), std::vector<std::string>{"out"});
}
} // namespace
