// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/files/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include "framework/files/PendingTempFiles.h"

namespace fs = std::filesystem;

namespace
{
// As the kernel: a path that needs more links than this is taken to loop.
constexpr int kMaxLinkHops = 40;
// Unique temporary names are retried this many times before Open or Commit gives up.
constexpr int kMaxTempNameAttempts = 16;
// What a new file asks for; the kernel takes the umask (or the folder's default ACL) off it.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kTempInfix = ".tmp.";

std::atomic<unsigned> gTempCounter{0};

std::error_code ErrnoError(int value = errno) { return std::error_code(value, std::generic_category()); }

// The folder a path's last component lives in, usable as a path of its own.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// ".<name>.tmp.": what every temporary file of the target called name starts with.
std::string TempPrefix(const fs::path& target)
{
  std::string prefix(".");
  prefix.append(target.filename().string());
  prefix.append(kTempInfix);
  return prefix;
}

// ".<name>.tmp.<pid>.<counter>" beside target, unique among this process's writes.
fs::path NextTempPath(const fs::path& target)
{
  const unsigned counter = gTempCounter.fetch_add(1, std::memory_order_relaxed);
  std::string name = TempPrefix(target);
  name.append(std::to_string(::getpid()));
  name.push_back('.');
  name.append(std::to_string(counter));
  return FolderOf(target) / name;
}

// Reads one symbolic link's text.
bool ReadLink(const fs::path& link, fs::path& text, std::error_code& error)
{
  std::vector<char> buffer(256);
  for (;;)
  {
    const ssize_t size = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (size < 0)
    {
      error = ErrnoError();
      return false;
    }
    if (static_cast<size_t>(size) < buffer.size())
    {
      text = std::string(buffer.data(), static_cast<size_t>(size));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Follows path's last component through symbolic links to a name that is not a link (or does
// not exist: a dangling link names the file to create). Folders on the way are left to the
// kernel. A relative link text is taken from the link's own folder.
bool FollowLinks(fs::path path, fs::path& resolved, struct stat& info, bool& exists, std::error_code& error)
{
  for (int hops = 0;; ++hops)
  {
    if (::lstat(path.c_str(), &info) != 0)
    {
      if (errno != ENOENT)
      {
        error = ErrnoError();
        return false;
      }
      exists = false;
      resolved = path;
      return true;
    }
    if (!S_ISLNK(info.st_mode))
    {
      exists = true;
      resolved = path;
      return true;
    }
    if (hops == kMaxLinkHops)
    {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return false;
    }
    fs::path text;
    if (!ReadLink(path, text, error))
      return false;
    path = text.is_absolute() ? text : FolderOf(path) / text;
  }
}

// The descriptor of this process that path names through /dev/stdout, /dev/fd/N or
// /proc/self/fd/N, or -1. Such a path is the descriptor itself: writes go to its open file,
// at its position, as a shell's redirection to /dev/stdout does, and a regular file behind it
// (the shell's redirection of standard output) is never replaced.
int DescriptorNamedBy(fs::path path)
{
  std::error_code ignored;
  const fs::path ownDescriptors = fs::path("/proc") / std::to_string(::getpid()) / "fd";
  for (int hops = 0; hops <= kMaxLinkHops; ++hops)
  {
    if (fs::weakly_canonical(FolderOf(path), ignored) == ownDescriptors)
    {
      int fd = -1;
      const std::string name = path.filename().string();
      const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), fd);
      return ec == std::errc() && end == name.data() + name.size() ? fd : -1;
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return -1;
    fs::path text;
    if (!ReadLink(path, text, ignored))
      return -1;
    path = text.is_absolute() ? text : FolderOf(path) / text;
  }
  return -1;
}

// Whether name is "<prefix><pid>.<counter>" for a pid that no longer runs; a live process's file,
// ours included, is never taken.
bool IsStaleTempName(std::string_view name, std::string_view prefix)
{
  if (name.substr(0, prefix.size()) != prefix)
    return false;
  name.remove_prefix(prefix.size());
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
    return false;
  pid_t pid = 0;
  const char* pidEnd = name.data() + dot;
  if (auto [end, ec] = std::from_chars(name.data(), pidEnd, pid); ec != std::errc() || end != pidEnd || pid <= 0)
    return false;
  for (const char c : name.substr(dot + 1))
  {
    if (c < '0' || c > '9')
      return false;
  }
  return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the regular files that killed writes of target left in its folder. Best effort: a
// folder that cannot be listed is left as it is.
void RemoveStaleTempFilesOf(const fs::path& target)
{
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (!folder)
    return;
  const std::string prefix = TempPrefix(target);
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder))
  {
    struct stat info;
    if (IsStaleTempName(entry->d_name, prefix) &&
        ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

// An unnamed file in folder, or -1 with errno set.
int OpenUnnamedFile(const fs::path& folder)
{
#ifdef TIDELARK_FILES_NO_UNNAMED_TEMP // the named fallback alone, to test it where unnamed files exist
  (void)folder;
  errno = EOPNOTSUPP;
  return -1;
#else
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
#endif
}

// The errors by which open() says that the file system (or kernel) has no unnamed files.
bool MeansNoUnnamedFiles(int value) { return value == EOPNOTSUPP || value == EISDIR || value == EINVAL; }

// Gives the unnamed file behind fd the hidden name tempPath.
bool LinkUnnamedFile(int fd, fs::path& tempPath, const fs::path& target, std::error_code& error)
{
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kMaxTempNameAttempts; ++attempt)
  {
    tempPath = NextTempPath(target);
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    // Without /proc the descriptor itself can be linked, where the process may (root).
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, tempPath.c_str(), AT_EMPTY_PATH) == 0)
      return true;
    if (errno != EEXIST)
    {
      error = ErrnoError();
      return false;
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return false;
}

// Flushes the folder's entries (the rename) to the disk. Some file systems refuse; the content is
// in place by then either way, so that is no failure.
void SyncFolder(const fs::path& folder)
{
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}
} // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, std::error_code& error)
{
  if (!Restart(path, error))
    return false;

  if (const int descriptor = DescriptorNamedBy(path); descriptor >= 0)
  {
    mFd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (mFd < 0)
    {
      error = ErrnoError();
      return false;
    }
    mTarget = path;
    mDirect = true;
    return true;
  }

  struct stat info;
  bool exists = false;
  if (!FollowLinks(path, mTarget, info, exists, error))
    return false;
  // A link whose text names no file while the kernel still reaches one through it (/dev/stdout
  // on a pipe reads "pipe:[N]"): only the kernel can open it, so it is written directly.
  const bool kernelOnly = !exists && ::stat(path.c_str(), &info) == 0;
  if (kernelOnly)
  {
    exists = true;
    mTarget = path;
  }
  const std::string name = mTarget.filename().string();
  if ((exists && S_ISDIR(info.st_mode)) || name.empty() || name == "." || name == "..")
  {
    error = std::make_error_code(std::errc::is_a_directory);
    return false;
  }

  if (exists && (!S_ISREG(info.st_mode) || kernelOnly))
  {
    // A FIFO, a terminal or another device is written in place, never replaced; only the regular
    // file behind a kernel-only link needs emptying.
    mFd = ::open(mTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (kernelOnly ? O_TRUNC : 0));
    if (mFd < 0)
    {
      error = ErrnoError();
      return false;
    }
    struct stat opened;
    if (kernelOnly || ::fstat(mFd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
      mDirect = true;
      return true;
    }
    // Replaced by a regular file since it was looked at: that one is replaced as usual.
    ::close(mFd);
    mFd = -1;
    info = opened;
  }

  RemoveStaleTempFilesOf(mTarget);
  const fs::path folder = FolderOf(mTarget);
  mFd = OpenUnnamedFile(folder);
  if (mFd < 0 && MeansNoUnnamedFiles(errno))
  {
    for (int attempt = 0; attempt < kMaxTempNameAttempts; ++attempt)
    {
      mNamedTemp = NextTempPath(mTarget);
      mFd = ::open(mNamedTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (mFd >= 0 || errno != EEXIST)
        break;
    }
    if (mFd >= 0)
      mPendingSlot = RegisterPendingTempFile(mNamedTemp.string());
    else
      mNamedTemp.clear();
  }
  if (mFd < 0)
  {
    error = ErrnoError();
    return false;
  }
  if (exists && ::fchmod(mFd, info.st_mode & kPermissionBits) != 0)
  {
    error = ErrnoError();
    Abandon();
    return false;
  }
  return true;
}

bool OutputFile::IsSeekable() const { return mFd >= 0 && ::lseek(mFd, 0, SEEK_CUR) >= 0; }

bool OutputFile::Write(std::string_view bytes, std::error_code& error)
{
  if (mWriteError)
  {
    error = mWriteError;
    return false;
  }
  if (mFd < 0)
  {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  while (!bytes.empty())
  {
    const ssize_t written = ::write(mFd, bytes.data(), bytes.size());
    if (written < 0)
    {
      if (errno == EINTR)
        continue;
      mWriteError = error = ErrnoError();
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool OutputFile::Commit(std::error_code& error)
{
  error.clear();
  if (mFd < 0)
  {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  if (mWriteError)
  {
    error = mWriteError;
    Abandon();
    return false;
  }
  if (mDirect)
  {
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0)
    {
      error = ErrnoError();
      return false;
    }
    mCommitted = true;
    return true;
  }

  // Flushed first, so the target's name never leads to a partial file after a crash.
  if (::fsync(mFd) != 0)
  {
    error = ErrnoError();
    Abandon();
    return false;
  }
  fs::path tempPath = mNamedTemp;
  if (tempPath.empty())
  {
    if (!LinkUnnamedFile(mFd, tempPath, mTarget, error))
    {
      Abandon();
      return false;
    }
    // Named from here on: abandoned, unlinked, removed on a signal like a named file.
    mNamedTemp = tempPath;
    mPendingSlot = RegisterPendingTempFile(mNamedTemp.string());
  }
  const int fd = mFd;
  mFd = -1;
  if (::close(fd) != 0 || ::rename(tempPath.c_str(), mTarget.c_str()) != 0)
  {
    error = ErrnoError();
    Abandon();
    return false;
  }
  UnregisterPendingTempFile(mPendingSlot);
  mPendingSlot = -1;
  mNamedTemp.clear();
  mCommitted = true;
  SyncFolder(FolderOf(mTarget));
  return true;
}

void OutputFile::Abandon()
{
  if (mFd >= 0)
  {
    ::close(mFd);
    mFd = -1;
  }
  if (!mNamedTemp.empty())
  {
    ::unlink(mNamedTemp.c_str());
    UnregisterPendingTempFile(mPendingSlot);
    mPendingSlot = -1;
    mNamedTemp.clear();
  }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::error_code& error)
{
  OutputFile file;
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

void RemoveStaleTempFiles(const std::string& path)
{
  std::error_code error;
  const fs::path target = FollowLinks(path, error);
  if (!error)
    RemoveStaleTempFilesOf(target);
}

fs::path FollowLinks(const std::string& path, std::error_code& error)
{
  fs::path resolved;
  struct stat info{};
  bool exists = false;
  if (!FollowLinks(fs::path(path), resolved, info, exists, error))
    return {};
  return resolved;
}
