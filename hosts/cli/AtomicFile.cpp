/*
 * Creates an empty hidden temporary file beside the target, lets the caller fill it through
 * TempPath, and renames it over the target in Commit; otherwise the destructor's Discard deletes
 * it. Each temporary path is also copied into a fixed table of slots, which the handler installed
 * by InstallTempFileCleanupOnSignal walks to unlink pending files before the signal ends the
 * process. Create must succeed before Commit can, and a successful Commit removes the path from
 * the table so it is no longer deleted.
 */
#include "hosts/cli/AtomicFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Pending temporary paths, kept in fixed storage so that a signal handler can read them.
constexpr int kMaxPending = 16;
// Includes the terminating NUL, so a path of 4096 or more characters gets no slot and is not
// removed on a signal.
constexpr size_t kMaxPathBytes = 4096;
struct PendingSlot
{
  // Set only after the path has been copied in, and the handler reads a slot's path only when this
  // is set.
  std::atomic<bool> used{false};
  char path[kMaxPathBytes] = {};
};
std::array<PendingSlot, kMaxPending> gPending;

// Returns the slot index, or -1 when the path is too long or all 16 slots are taken.
int RegisterPending(const std::string& path)
{
  if (path.size() >= kMaxPathBytes)
    return -1;
  for (int i = 0; i < kMaxPending; ++i)
  {
    PendingSlot& slot = gPending[i];
    if (!slot.used.load())
    {
      // Copies size()+1 bytes to keep the NUL; the length check above keeps that within the slot.
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.used.store(true);
      return i;
    }
  }
  return -1;
}

// Clears every slot holding this path, so a path registered twice is cleared in both.
void UnregisterPending(const std::string& path)
{
  for (PendingSlot& slot : gPending)
  {
    if (slot.used.load() && path == slot.path)
      slot.used.store(false);
  }
}

// Runs as the signal handler and calls only unlink, signal and raise; restoring the default action
// before raising makes the process end with that signal's usual status.
extern "C" void RemovePendingAndReraise(int signalNumber)
{
  for (PendingSlot& slot : gPending)
  {
    if (slot.used.load())
      unlink(slot.path);
  }
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

// The permissions a newly created file gets (0666 less the umask), which mkstemp does not give.
mode_t DefaultFileMode()
{
  // The umask can only be read by setting it, so it is set to 0 and restored at once; with a umask
  // of 022 the mode is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}
} // namespace

AtomicFile::AtomicFile(std::string targetPath)
  : mTargetPath(std::move(targetPath))
{
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Create(std::string& error)
{
  namespace fs = std::filesystem;
  const fs::path target(mTargetPath);
  std::error_code ec;
  // Passing ec keeps is_directory from throwing; a failed check counts as not a folder.
  if (mTargetPath.empty() || fs::is_directory(target, ec))
  {
    error = "cannot write '" + mTargetPath + "': it is a folder, not a file name";
    return false;
  }
  // A bare name such as out.wav gets the folder ".", giving ./.out.wav.tmp-XXXXXX; staying in the
  // target's folder keeps the later rename on one filesystem.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string hiddenName = ".";
  hiddenName += target.filename().string();
  hiddenName += ".tmp-XXXXXX";
  std::string pattern = (folder / hiddenName).string();
  // mkstemp replaces the six X characters in place and creates the file exclusively with mode
  // 0600.
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
  {
    error = "cannot write '" + mTargetPath + "': " + std::strerror(errno);
    return false;
  }
  fchmod(fd, DefaultFileMode());
  close(fd);
  mTempPath = pattern;
  RegisterPending(mTempPath);
  return true;
}

bool AtomicFile::Commit(std::string& error)
{
  // Empty when Create did not succeed or Discard has run.
  if (mTempPath.empty())
  {
    error = "cannot write '" + mTargetPath + "': nothing was written";
    return false;
  }
  // On failure the path stays registered and the destructor's Discard still deletes it.
  if (std::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0)
  {
    error = "cannot write '" + mTargetPath + "': " + std::strerror(errno);
    return false;
  }
  UnregisterPending(mTempPath);
  mCommitted = true;
  return true;
}

void AtomicFile::Discard()
{
  // After a commit the temporary path names the target, so it must not be unlinked.
  if (mCommitted || mTempPath.empty())
    return;
  UnregisterPending(mTempPath);
  unlink(mTempPath.c_str());
  // Clearing makes a second call do nothing.
  mTempPath.clear();
}

void InstallTempFileCleanupOnSignal()
{
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    std::signal(signalNumber, RemovePendingAndReraise);
}
