// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRunner.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the built tool as a child process inside a private scratch folder, which the constructor
// makes (with ".data") and the destructor deletes. Each Run points the XDG and HOME variables into
// that folder and sends stdout and stderr to hidden files there. It then waits and returns their
// text with the exit status and peak memory. Files lists what the runs left, without that
// bookkeeping.
extern char** environ;

namespace
{
std::string ReadWhole(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
} // namespace

CliRunner::CliRunner()
{
  // mkdtemp fills in the X's in place, hence the string's own writable buffer; the unique name
  // keeps tests running side by side apart.
  std::string pattern = (std::filesystem::temp_directory_path() / "tidelark-cli-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a scratch folder");
  mDir = pattern;
  std::filesystem::create_directory(mDir / ".data");
}

CliRunner::~CliRunner()
{
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(mDir, ec);
}

CliResult CliRunner::Run(const std::vector<std::string>& args, const RunLimits& limits) const
{
  const std::filesystem::path outPath = mDir / ".stdout";
  const std::filesystem::path errPath = mDir / ".stderr";
  std::vector<std::string> argStore = {TIDELARK_CLI};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  // The overrides come first and the loop drops inherited entries with those names, so each
  // variable appears once.
  std::vector<std::string> envStore = {"XDG_DATA_HOME=" + (mDir / ".data").string(),
                                       "XDG_STATE_HOME=" + (mDir / ".state").string(), "HOME=" + mDir.string()};
  for (char** e = environ; *e; ++e)
  {
    const std::string entry(*e);
    if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("XDG_STATE_HOME=", 0) != 0 &&
        entry.rfind("HOME=", 0) != 0)
      envStore.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : envStore)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Starting the child in the scratch folder makes relative paths in args resolve there.
  posix_spawn_file_actions_addchdir_np(&actions, mDir.c_str());
  pid_t pid = 0;
  // A file-size limit is inherited: it is set here for the spawn only, and this process writes
  // nothing meanwhile.
  rlimit saved{};
  // The limit is changed in this process only around posix_spawn and restored at once, so just the
  // child keeps it; a negative fileSizeBytes leaves it as it was.
  getrlimit(RLIMIT_FSIZE, &saved);
  if (limits.fileSizeBytes >= 0)
  {
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(limits.fileSizeBytes);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  setrlimit(RLIMIT_FSIZE, &saved);
  posix_spawn_file_actions_destroy(&actions);
  CliResult result;
  // A failed spawn returns the defaults: exit status -1 and empty output.
  if (spawnError != 0)
    return result;
  int status = 0;
  rusage usage{};
  // wait4 also yields the child's resource usage; on Linux ru_maxrss is in kilobytes.
  wait4(pid, &status, 0, &usage);
  result.peakMemoryKb = usage.ru_maxrss;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadWhole(outPath);
  result.err = ReadWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

std::vector<std::string> CliRunner::Files() const
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mDir))
  {
    const std::string name = entry.path().filename().string();
    if (name != ".data" && name != ".state" && name != ".stdout" && name != ".stderr")
      names.push_back(name);
  }
  // Directory order is unspecified, so sorting lets tests compare lists directly.
  std::sort(names.begin(), names.end());
  return names;
}
