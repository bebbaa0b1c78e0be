// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built tidelark tool in a scratch folder of its own, with XDG_DATA_HOME and
// XDG_STATE_HOME pointing into that folder (".data", ".state") so that no real user preset or
// saved session is read or written, and captures what it prints.

#include <filesystem>
#include <string>
#include <vector>

struct CliResult
{
  int exitStatus = -1; // -1 when the tool did not exit normally (for example a crash)
  std::string out;
  std::string err;
  long peakMemoryKb = 0; // the tool's peak resident memory
};

struct RunLimits
{
  long fileSizeBytes = -1; // RLIMIT_FSIZE for the tool; -1: none
};

class CliRunner
{
public:
  CliRunner();
  ~CliRunner();
  CliRunner(const CliRunner&) = delete;
  CliRunner& operator=(const CliRunner&) = delete;

  // The scratch folder; relative paths in arguments are relative to it.
  const std::filesystem::path& Dir() const { return mDir; }
  std::string Path(const std::string& name) const { return (mDir / name).string(); }

  CliResult Run(const std::vector<std::string>& args, const RunLimits& limits = {}) const;

  // The names of the files in the scratch folder (hidden ones included, the ".data" and ".state"
  // folders not), sorted.
  std::vector<std::string> Files() const;

private:
  std::filesystem::path mDir;
};
