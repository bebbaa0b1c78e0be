// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

QuietStderr::QuietStderr(bool quiet)
{
  if (!quiet)
    return;
  // Flushing first sends text already buffered to the terminal, before fd 2 is redirected.
  std::fflush(stderr);
  std::cerr.flush();
  mSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (mSaved < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0)
  {
    // Nothing redirected: the messages show, which is all that is lost.
    if (mSaved >= 0)
      ::close(mSaved);
    mSaved = -1;
  }
  // After dup2, fd 2 holds its own reference to /dev/null, so this copy can be closed.
  if (null >= 0)
    ::close(null);
}

QuietStderr::~QuietStderr()
{
  // mSaved is -1 when quiet was false or the redirection failed.
  if (mSaved < 0)
    return;
  // Text buffered while quiet is flushed to /dev/null before the terminal's descriptor comes back.
  std::fflush(stderr);
  std::cerr.flush();
  ::dup2(mSaved, STDERR_FILENO);
  ::close(mSaved);
}
