// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/StateFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"

// One double per parameter: the file size and the parameter count cannot drift apart.
static_assert(kStateBytes == sizeof(double) * kNumParams);

namespace
{
struct FileCloser
{
  // Closes the file when the FilePtr goes out of scope, on every return path of ReadStateFile.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

std::optional<std::vector<uint8_t>> ReadStateFile(const std::string& path, bool force, std::string& error)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error_code, a missing path gives a status that fs::exists reports as false, instead of
  // throwing.
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
  {
    error = "cannot open state file " + Quoted(path) + ": no such file";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status))
  {
    error = "cannot open state file " + Quoted(path) + ": not a regular file";
    return std::nullopt;
  }
  const uintmax_t size = fs::file_size(path, ec);
  if (ec)
  {
    error = "cannot open state file " + Quoted(path) + ": " + ec.message();
    return std::nullopt;
  }
  // With force, any size passes this check, 0 and sizes above kStateBytes included.
  if (size != kStateBytes && !force)
  {
    error = "state file " + Quoted(path) + " is " + std::to_string(size) + " bytes, a saved state is " +
            std::to_string(kStateBytes) + " (--force restores it anyway)";
    return std::nullopt;
  }
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file)
  {
    error = "cannot open state file " + Quoted(path) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Bytes after the last parameter are ignored by the restore, so they need not be read.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uintmax_t>(size, kStateBytes)));
  // At most kStateBytes bytes are read: a 400-byte file under --force reads 368, and an empty one
  // reads 0, which fread matches, giving an empty vector.
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
  {
    error = "cannot read state file " + Quoted(path);
    return std::nullopt;
  }
  return bytes;
}

void RestoreState(Tidelark& plug, const std::vector<uint8_t>& state)
{
  // Short data (--force), none included, restores what it holds, as a host's chunk restore does.
  plug.UnserializeState(state.data(), state.size(), 0);
  // This runs after UnserializeState, so it sends on the values the restore has just set.
  plug.SendCurrentParamValuesFromDelegate();
}

std::vector<uint8_t> CurrentState(const Tidelark& plug)
{
  std::vector<uint8_t> state;
  // A failed serialization gives an empty vector, the same result as an empty state.
  if (!plug.SerializeState(state))
    return {};
  return state;
}
