// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file the user asked for, written completely or not at all.
//
// The path is followed through symbolic links to the file they name (a dangling link names
// a file that does not exist yet). A regular file or a new name is written through an
// unnamed file in the target's folder (O_TMPFILE; a hidden ".NAME.tmp.PID.N" where the file
// system has no unnamed files) that Commit flushes to the disk and renames over the target,
// so the old content stays until the new one is complete and a killed process leaves nothing
// behind. A path that exists and is not a regular file (a FIFO, a terminal, /dev/null) is
// opened and written directly: never replaced, renamed over or deleted.
//
// Not thread-safe; one writer per object. Any thread but the audio thread.
//
// On Windows (OutputFile_win.cpp) the path is UTF-8, handed to the wide-character API; it is not
// followed through links (the file system replaces what the path names); the temporary file is a
// named one, moved over the target with ReplaceFileW (which keeps the replaced file's attributes
// and security) or MoveFileExW for a new name, and a killed process's temporary file is removed by
// the next write of the same target. Descriptor() is -1 there: the content goes through Write.
//
// A library that writes through a descriptor of its own (libsndfile's sf_open_fd) gets
// Descriptor() with its close flag off (SF_FALSE): the descriptor stays this object's. Close
// the library's handle (sf_close, which completes the header) before Commit, and do not Commit
// when the library reported an error. IsSeekable() tells whether a format that rewrites its
// header can be written there at all.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class OutputFile
{
public:
  OutputFile() = default;
  // Abandons an uncommitted file: its content vanishes (a direct target keeps what was written).
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares writing to path. Fails (with the reason in error) when the path, or the file a
  // link leads to, is a folder (std::errc::is_a_directory), when links loop, or when the
  // folder cannot be written. Removes the hidden temporary files that earlier, killed writes
  // of the same target left beside it.
  bool Open(const std::string& path, std::error_code& error);

  // The descriptor to write the content to, or -1 before Open.
  int Descriptor() const { return mFd; }
  // Whether writes go straight into an existing FIFO or device (no rename at Commit).
  bool IsDirect() const { return mDirect; }
  // Whether the descriptor can seek (false for a FIFO or a terminal).
  bool IsSeekable() const;
  // The file the content ends up in, after following links.
  const std::filesystem::path& Target() const { return mTarget; }

  // Writes all of bytes, retrying short and interrupted writes. After a failed write the
  // content is incomplete and Commit refuses it with the same error.
  bool Write(std::string_view bytes, std::error_code& error);

  // Makes the content appear under the target's name, complete: flushes it to the disk and
  // renames it over the target. For a direct target, only closes it. A replaced file's
  // permission bits carry over; a new file gets 0666 less the umask. Either way the object
  // is closed afterwards (a failed Commit abandons the content).
  bool Commit(std::error_code& error);

private:
  void Abandon();
  // The start of every Open: an earlier content abandoned, the state cleared; false (with
  // error) for an empty path.
  bool Restart(const std::string& path, std::error_code& error)
  {
    Abandon();
    mDirect = false;
    mCommitted = false;
    mWriteError.clear();
    mTarget.clear();
    error.clear();
    if (!path.empty())
      return true;
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }

  int mFd = -1;
  void* mHandle = nullptr; // Windows: the file's HANDLE (the descriptor stays -1)
  bool mDirect = false;
  bool mCommitted = false;
  std::filesystem::path mTarget;
  std::filesystem::path mNamedTemp;  // only where the file system has no unnamed files
  int mPendingSlot = -1;             // mNamedTemp's entry in the signal clean-up list
  std::error_code mWriteError;       // the first failed write: the content is incomplete
};

// Writes bytes to path as one OutputFile (open, write, commit).
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::error_code& error);

// Removes the hidden temporary files that killed writes of path left beside the file it names
// through links, as Open does before it writes: for a caller that deletes the file instead.
// Best effort: what cannot be listed or removed stays.
void RemoveStaleTempFiles(const std::string& path);

// Removes every named temporary file still pending when the process is interrupted (SIGINT,
// SIGTERM, SIGHUP), then lets the signal end the process as usual. Unnamed files need no help.
void InstallTempFileCleanupOnSignal();

// The file path finally names after following symbolic links (the path itself when it is
// none): relative link targets are resolved against the link's folder. Fails with ELOOP
// after 40 links.
std::filesystem::path FollowLinks(const std::string& path, std::error_code& error);
