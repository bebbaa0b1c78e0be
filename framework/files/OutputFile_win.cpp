// SPDX-License-Identifier: GPL-3.0-or-later
// OutputFile on Windows: the wide-character API, a named temporary file beside the target, moved
// over it with ReplaceFileW or MoveFileExW once complete (OutputFile.h).

#include "framework/files/OutputFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <string>

#include "framework/files/Utf8Path.h"

namespace fs = std::filesystem;

namespace
{
// Unique temporary names are tried this many times before Open gives up.
constexpr int kMaxTempNameAttempts = 16;
constexpr std::wstring_view kTempInfix = L".tmp.";
// The attributes a replaced file passes on to its new content (not read-only, which would refuse
// the replacement itself).
constexpr DWORD kKeptAttributes =
  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::atomic<unsigned> gTempCounter{0};

std::error_code LastError(DWORD value = ::GetLastError()) { return std::error_code(static_cast<int>(value), std::system_category()); }

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path(L"."); }

// ".<name>.tmp.": what every temporary file of the target called name starts with.
std::wstring TempPrefix(const fs::path& target) { return L"." + target.filename().wstring() + std::wstring(kTempInfix); }

// ".<name>.tmp.<pid>.<counter>" beside target, unique among this process's writes.
fs::path NextTempPath(const fs::path& target)
{
  const unsigned counter = gTempCounter.fetch_add(1, std::memory_order_relaxed);
  return FolderOf(target) /
         (TempPrefix(target) + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(counter));
}

// Whether a process with this id runs (ours included).
bool ProcessRuns(DWORD pid)
{
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process)
    return ::GetLastError() == ERROR_ACCESS_DENIED; // another user's process
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

// Whether name is "<prefix><pid>.<counter>" for a process that no longer runs.
bool IsStaleTempName(std::wstring_view name, std::wstring_view prefix)
{
  if (name.substr(0, prefix.size()) != prefix)
    return false;
  name.remove_prefix(prefix.size());
  const size_t dot = name.find(L'.');
  if (dot == std::wstring_view::npos || dot == 0 || dot + 1 == name.size())
    return false;
  DWORD pid = 0;
  for (const wchar_t c : name.substr(0, dot))
  {
    if (c < L'0' || c > L'9')
      return false;
    pid = pid * 10 + static_cast<DWORD>(c - L'0');
  }
  for (const wchar_t c : name.substr(dot + 1))
  {
    if (c < L'0' || c > L'9')
      return false;
  }
  return pid != ::GetCurrentProcessId() && !ProcessRuns(pid);
}

// Removes the regular files that killed writes of target left in its folder. Best effort.
void RemoveStaleTempFilesOf(const fs::path& target)
{
  const std::wstring prefix = TempPrefix(target);
  const fs::path folder = FolderOf(target);
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW((folder / (prefix + L"*")).c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE)
    return;
  do
  {
    if (!(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        IsStaleTempName(entry.cFileName, prefix))
      ::DeleteFileW((folder / entry.cFileName).c_str());
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
}
} // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, std::error_code& error)
{
  if (!Restart(path, error))
    return false;
  mTarget = PathFromUtf8(path);
  const std::wstring name = mTarget.filename().wstring();
  const DWORD attributes = ::GetFileAttributesW(mTarget.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if ((exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) || name.empty() || name == L"." || name == L"..")
  {
    error = std::make_error_code(std::errc::is_a_directory);
    return false;
  }

  if (exists)
  {
    // A device (NUL, a console, a pipe) is written in place, never replaced.
    HANDLE existing = ::CreateFileW(mTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE && ::GetFileType(existing) != FILE_TYPE_DISK)
    {
      mHandle = existing;
      mDirect = true;
      return true;
    }
    if (existing != INVALID_HANDLE_VALUE)
      ::CloseHandle(existing);
  }

  RemoveStaleTempFilesOf(mTarget);
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kMaxTempNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt)
  {
    mNamedTemp = NextTempPath(mTarget);
    file = ::CreateFileW(mNamedTemp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  if (file == INVALID_HANDLE_VALUE)
  {
    error = LastError();
    mNamedTemp.clear();
    return false;
  }
  mHandle = file;
  return true;
}

bool OutputFile::IsSeekable() const { return mHandle && ::GetFileType(static_cast<HANDLE>(mHandle)) == FILE_TYPE_DISK; }

bool OutputFile::Write(std::string_view bytes, std::error_code& error)
{
  if (mWriteError)
  {
    error = mWriteError;
    return false;
  }
  if (!mHandle)
  {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  while (!bytes.empty())
  {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(static_cast<HANDLE>(mHandle), bytes.data(), chunk, &written, nullptr))
    {
      mWriteError = error = LastError();
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool OutputFile::Commit(std::error_code& error)
{
  error.clear();
  if (!mHandle)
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
  HANDLE file = static_cast<HANDLE>(mHandle);
  mHandle = nullptr;
  if (mDirect)
  {
    if (!::CloseHandle(file))
    {
      error = LastError();
      return false;
    }
    mCommitted = true;
    return true;
  }

  // Flushed first, so the target's name never leads to a partial file after a crash.
  const bool flushed = ::FlushFileBuffers(file);
  const DWORD flushError = ::GetLastError();
  ::CloseHandle(file);
  if (!flushed)
  {
    error = LastError(flushError);
    Abandon();
    return false;
  }
  // An existing file is replaced keeping its attributes (as the Linux build keeps the permission
  // bits, given to the new file here, since not every ReplaceFileW merges them) and its security;
  // a new name, or a file system that cannot replace, takes a move.
  const DWORD targetAttributes = ::GetFileAttributesW(mTarget.c_str());
  const bool replacing = targetAttributes != INVALID_FILE_ATTRIBUTES;
  if (replacing && (targetAttributes & kKeptAttributes))
    ::SetFileAttributesW(mNamedTemp.c_str(), targetAttributes & kKeptAttributes);
  bool moved = replacing && ::ReplaceFileW(mTarget.c_str(), mNamedTemp.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!moved)
    moved = ::MoveFileExW(mNamedTemp.c_str(), mTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!moved)
  {
    error = LastError();
    Abandon();
    return false;
  }
  mNamedTemp.clear();
  mCommitted = true;
  return true;
}

void OutputFile::Abandon()
{
  if (mHandle)
  {
    ::CloseHandle(static_cast<HANDLE>(mHandle));
    mHandle = nullptr;
  }
  if (!mNamedTemp.empty())
  {
    ::DeleteFileW(mNamedTemp.c_str());
    mNamedTemp.clear();
  }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::error_code& error)
{
  OutputFile file;
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

void RemoveStaleTempFiles(const std::string& path) { RemoveStaleTempFilesOf(PathFromUtf8(path)); }

fs::path FollowLinks(const std::string& path, std::error_code& error)
{
  error.clear();
  return PathFromUtf8(path);
}
