// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tidelark tool started in the background for the live tests, in a scratch folder of its own:
// its environment points the JACK clients at the test's server, the state file into the scratch
// folder (XDG_STATE_HOME) and the user presets there too (XDG_DATA_HOME); what it prints goes to
// files read after it ends. Every wait is bounded; a tool still running at the end is killed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Xvfb.h"

class LiveTool
{
public:
  // extraEnv: "NAME=value" entries that replace the process's own (DISPLAY, for one).
  LiveTool(const std::string& jackServer, std::vector<std::string> extraEnv = {})
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tidelark-live-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a scratch folder");
    mDir = pattern;
    extraEnv.push_back("JACK_DEFAULT_SERVER=" + jackServer);
    extraEnv.push_back("XDG_STATE_HOME=" + (mDir / "state").string());
    extraEnv.push_back("XDG_DATA_HOME=" + (mDir / "data").string());
    for (char** e = environ; *e; ++e)
    {
      const std::string entry(*e);
      bool replaced = false;
      for (const std::string& extra : extraEnv)
        replaced = replaced || entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
      if (!replaced)
        mEnv.push_back(entry);
    }
    mEnv.insert(mEnv.end(), extraEnv.begin(), extraEnv.end());
  }
  ~LiveTool()
  {
    if (mPid > 0)
    {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(mDir, ec);
  }
  LiveTool(const LiveTool&) = delete;
  LiveTool& operator=(const LiveTool&) = delete;

  std::string Path(const std::string& name) const { return (mDir / name).string(); }
  // Where the tool keeps its state between runs.
  std::string StatePath() const { return Path("state/tidelark/live.state"); }

  // Starts the tool with args (after the program name).
  void Start(const std::vector<std::string>& args)
  {
    std::vector<std::string> command{TIDELARK_CLI};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> envp;
    for (std::string& e : mEnv)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, Path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    mPid = Spawn(command, &actions, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    mExitStatus = -1;
  }

  void Signal(int signal) const
  {
    if (mPid > 0)
      ::kill(mPid, signal);
  }

  // Waits up to limit for the tool to end: true when it did, with its exit status in ExitStatus
  // (-1 when a signal ended it).
  bool WaitForExit(std::chrono::milliseconds limit)
  {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (mPid > 0)
    {
      int status = 0;
      if (::waitpid(mPid, &status, WNOHANG) == mPid)
      {
        mPid = -1;
        mExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool Running() const { return mPid > 0 && ::waitpid(mPid, nullptr, WNOHANG) == 0; }

  // Runs the tool to its end (bounded by limit), for the commands that do not keep running.
  bool Run(const std::vector<std::string>& args, std::chrono::milliseconds limit = std::chrono::seconds(60))
  {
    Start(args);
    return WaitForExit(limit);
  }

  int ExitStatus() const { return mExitStatus; }
  std::string Out() const { return ReadWhole(Path("stdout")); }
  std::string Err() const { return ReadWhole(Path("stderr")); }

  static std::string ReadWhole(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::filesystem::path mDir;
  std::vector<std::string> mEnv;
  pid_t mPid = -1;
  int mExitStatus = -1;
};
