// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private JACK server for tests: jackd with the dummy backend (no sound card) under a name of
// the build's own, so tests never meet a user's server or another build's; started with the test, ready
// once a client can connect (a bounded wait), stopped with the test. Clients reach it with
// JACK_DEFAULT_SERVER set to Name().

#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/Xvfb.h"

class JackServer
{
public:
  static constexpr const char* kJackd = "/usr/bin/jackd";
  static constexpr int kRateHz = 48000;
  static constexpr int kPeriodFrames = 256;

  JackServer()
  {
    // One name per build, the same at every run: jackd frees a registry entry that a killed
    // server left only when a server of the same name starts again, and the registry has room
    // for eight. Tests of one build take turns (one test process runs its tests one after the
    // other; ctest's RESOURCE_LOCK does the rest).
    mName = "tidelark-live-test-" + std::to_string(std::hash<std::string>{}(TIDELARK_CLI) % 1000000);
    // libjack reports on stderr each attempt to reach a server that is not up yet.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    // jackd refuses to start ("Too many servers already active") while another server is
    // registering itself, as happens when tests run in parallel: it is started again, a bounded
    // number of times.
    for (int attempt = 0; attempt < kStartAttempts && !mReady; ++attempt)
    {
      if (attempt > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 150 * attempt));
      StartOnce();
    }
  }
  ~JackServer() { Stop(); }
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Ready() const { return mReady; }
  const std::string& Name() const { return mName; }

  // A client of this server (never starting one), or null.
  jack_client_t* Connect(const char* clientName) const
  {
    jack_status_t status{};
    return jack_client_open(clientName, static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                            mName.c_str());
  }

  // Stops the server as its user would (SIGTERM), waiting for it to exit.
  void Stop()
  {
    if (mPid <= 0)
      return;
    ::kill(mPid, SIGTERM);
    // jackd exits within a second; one that hangs is killed (its registry entry is freed when
    // the next test starts a server under the same name).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(mPid, nullptr, WNOHANG) != mPid)
    {
      if (std::chrono::steady_clock::now() > deadline)
      {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mPid = -1;
  }

private:
  static constexpr int kStartAttempts = 8;

  // Starts jackd and waits until a client can connect; mPid stays -1 when it exits first.
  void StartOnce()
  {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // No real-time scheduling: the dummy backend keeps time without it, and a test machine
    // need not grant it. Synchronous mode: each cycle waits for every client to finish (up to
    // the timeout), so a client slowed down by a loaded machine or a sanitizer still hears every
    // period of the clients before it, in order, as it would on a machine fast enough.
    mPid = Spawn({kJackd, "--no-realtime", "--sync", "--timeout", "5000", "-n", mName, "-d", "dummy", "-r",
                  std::to_string(kRateHz), "-p", std::to_string(kPeriodFrames)},
                 &actions);
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (mPid > 0 && std::chrono::steady_clock::now() < deadline)
    {
      if (jack_client_t* probe = Connect("ready-probe"))
      {
        jack_client_close(probe);
        mReady = true;
        return;
      }
      if (::waitpid(mPid, nullptr, WNOHANG) == mPid)
      {
        mPid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop(); // never became ready: not left running
  }

  std::string mName;
  pid_t mPid = -1;
  bool mReady = false;
};
