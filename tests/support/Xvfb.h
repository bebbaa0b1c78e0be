// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server for tests: Xvfb on a display number it picks itself (-displayfd), stopped
// with the test; it keeps running between clients (-noreset) rather than refusing connections
// while it resets. And the small process helpers the window tests use around it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

inline bool Installed(const char* path) { return ::access(path, X_OK) == 0; }

// Starts args[0] with the arguments and the environment (the process's own when envp is null).
// SIGINT, SIGTERM and SIGHUP start with their default actions even where the test run ignores
// them (under nohup), so that a test's signal reaches the program as a user's would.
inline pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr,
                   char* const* envp = nullptr)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&defaults, signalNumber);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], actions, &attributes, argv.data(), envp ? envp : environ);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

class Xvfb
{
public:
  Xvfb()
  {
    int fds[2];
    if (::pipe(fds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    mPid = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"},
                 &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buffer[16] = {};
    ssize_t n = 0;
    for (size_t got = 0; got < sizeof(buffer) - 1 && (n = ::read(fds[0], buffer + got, sizeof(buffer) - 1 - got)) > 0;)
    {
      got += static_cast<size_t>(n);
      if (buffer[got - 1] == '\n')
        break;
    }
    ::close(fds[0]);
    if (buffer[0] >= '0' && buffer[0] <= '9')
    {
      mDisplay.push_back(':');
      mDisplay.append(buffer, std::strcspn(buffer, "\n"));
    }
  }
  ~Xvfb()
  {
    if (mPid > 0)
    {
      ::kill(mPid, SIGTERM);
      ::waitpid(mPid, nullptr, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N", or empty when the server did not start.
  const std::string& Display() const { return mDisplay; }

private:
  pid_t mPid = -1;
  std::string mDisplay;
};
