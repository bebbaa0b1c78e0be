#include "presets/UserPresetFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace
{
// The file template, kept with its Windows separators; ExpandLocalAppData converts them.
constexpr std::string_view kUserPresetFolder = "%localappdata%\\Quillmere\\Tidelark Presets\\";
constexpr std::string_view kUserPresetFileSuffix = " User Preset.json";
// Beneath $HOME when $XDG_DATA_HOME is not usable.
constexpr std::string_view kHomeDataSubfolder = "/.local/share";
// Unique temporary names are retried this many times before the write gives up.
constexpr int kMaxTempNameAttempts = 16;

std::atomic<unsigned> gTempFileCounter{0};

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// The user's local application-data folder without a trailing '/', or nothing when the
// environment names none.
std::optional<std::string> LocalAppDataFolder()
{
  std::string folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsolute(xdg))
    folder = xdg;
  else if (const char* home = std::getenv("HOME"); IsAbsolute(home))
    folder = std::string(home) + std::string(kHomeDataSubfolder);
  else
    return std::nullopt;
  while (!folder.empty() && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

void SetError(std::error_code* error, std::error_code value)
{
  if (error)
    *error = value;
}

// Writes all of text to fd, retrying short and interrupted writes.
bool WriteAll(int fd, std::string_view text)
{
  while (!text.empty())
  {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Creates a new, empty temporary file next to target; returns its descriptor or -1.
int CreateTempFileNextTo(const fs::path& target, fs::path& tempPath)
{
  for (int attempt = 0; attempt < kMaxTempNameAttempts; ++attempt)
  {
    // ".<file name>.tmp.<process>.<counter>", hidden and unique among instances and threads.
    std::string name(".");
    name.append(target.filename().string());
    name.append(".tmp.");
    name.append(std::to_string(::getpid()));
    name.push_back('.');
    name.append(std::to_string(gTempFileCounter.fetch_add(1, std::memory_order_relaxed)));
    tempPath = target.parent_path() / name;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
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
  const fs::path file = ExpandLocalAppData(path);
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
  fs::path target = ExpandLocalAppData(path);
  if (!target.has_parent_path())
    target = fs::path(".") / target;
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec)
  {
    SetError(error, ec);
    return false;
  }

  fs::path tempPath;
  const int fd = CreateTempFileNextTo(target, tempPath);
  if (fd < 0)
  {
    SetError(error, LastError());
    return false;
  }
  // Flushed to the disk before the rename, so the new name never points at a partial file.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok)
    ec = LastError();
  if (::close(fd) != 0 && ok)
  {
    ok = false;
    ec = LastError();
  }
  if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0)
  {
    ok = false;
    ec = LastError();
  }
  if (!ok)
  {
    ::unlink(tempPath.c_str());
    SetError(error, ec);
  }
  return ok;
}

bool DeleteFileIfPresent(const std::string& path, std::error_code* error)
{
  const fs::path file = ExpandLocalAppData(path);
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
