// SPDX-License-Identifier: GPL-3.0-or-later
// InstallTempFileCleanupOnSignal, apart from OutputFile.cpp so that a program linking the library
// only pulls it in when it calls it.

#include <signal.h>

#include <cerrno>

#include "framework/files/OutputFile.h"
#include "framework/files/PendingTempFiles.h"

namespace
{
extern "C" void RemoveTempFilesThenDie(int signalNumber)
{
  const int savedErrno = errno;
  RemovePendingTempFiles();
  // SA_RESETHAND restored the default action; the signal stays blocked until the handler
  // returns and then ends the process as it would have without us.
  ::raise(signalNumber);
  errno = savedErrno;
}
} // namespace

void InstallTempFileCleanupOnSignal()
{
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
  {
    struct sigaction previous = {};
    if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue; // ignored on purpose (nohup, a background job): keep it so
    struct sigaction action = {};
    action.sa_handler = RemoveTempFilesThenDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
  }
}
