// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/LiveStateFile.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "framework/files/OutputFile.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/TerminalText.h"

namespace fs = std::filesystem;

// The folder is XDG_STATE_HOME when it is absolute, else $HOME/.local/state, and an empty HOME
// counts as unset. With XDG_STATE_HOME unset and HOME=/h the result is
// /h/.local/state/tidelark/live.state.
std::string LiveStatePath(std::string& error)
{
  // Only an absolute XDG_STATE_HOME names a folder; a relative one is ignored, as desktop tools do.
  const char* stateHome = std::getenv("XDG_STATE_HOME");
  fs::path base;
  if (stateHome && fs::path(stateHome).is_absolute())
    base = stateHome;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "state";
  else
  {
    error = "no place for the state file: neither XDG_STATE_HOME nor HOME is set";
    return {};
  }
  return (base / "tidelark" / "live.state").string();
}

std::optional<std::vector<uint8_t>> LoadLiveState(const std::string& path, std::string& problem)
{
  std::error_code ec;
  // symlink_status rather than status, so a dangling link counts as present and ReadStateFile
  // reports it instead of it passing for no saved state; a status that cannot be read counts as
  // absent.
  if (!fs::exists(fs::symlink_status(path, ec)))
    return std::nullopt;
  return ReadStateFile(path, false, problem);
}

bool SaveLiveState(const std::string& path, const std::vector<uint8_t>& state, std::string& error)
{
  std::error_code ec;
  // An existing folder is no error, so ec stays clear. A failure here skips the write, and the one
  // message below reports whichever step failed.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!ec)
    WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(state.data()), state.size()), ec);
  if (ec)
  {
    error = "cannot write " + Quoted(path) + ": " + ec.message();
    return false;
  }
  return true;
}
