// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/StopSignals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace
{
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> gStopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written in a signal handler");

// What handled each stop signal before CatchStopSignals, in kStopSignals' order.
struct sigaction gPrevious[std::size(kStopSignals)];

extern "C" void OnStopSignal(int signalNumber)
{
  if (!gStopRequested.exchange(true))
    return;
  // The second: the earlier handling takes it once this handler returns (the signal is blocked
  // until then), and ends the process.
  const int savedErrno = errno;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    if (kStopSignals[i] == signalNumber)
      ::sigaction(signalNumber, &gPrevious[i], nullptr);
  ::raise(signalNumber);
  errno = savedErrno;
}
} // namespace

void CatchStopSignals()
{
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  // Interrupted calls resume, as after std::signal; the stop signals wait for each other's handler.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : kStopSignals)
    sigaddset(&action.sa_mask, signalNumber);
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
  {
    if (::sigaction(kStopSignals[i], nullptr, &gPrevious[i]) != 0 || gPrevious[i].sa_handler == SIG_IGN)
      continue;
    ::sigaction(kStopSignals[i], &action, nullptr);
  }
}

bool StopRequested() { return gStopRequested.load(); }
