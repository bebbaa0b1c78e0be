// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output file of a command, opened (unnamed) before the work starts, so that a path that
// cannot be written fails at once, and committed under its name at the end.

#include <string>
#include <system_error>

#include "framework/files/OutputFile.h"
#include "hosts/cli/TerminalText.h"

struct PendingOutput
{
  std::string path;  // empty: not asked for
  OutputFile file;

  bool Open(std::string& error)
  {
    std::error_code ec;
    if (file.Open(path, ec))
      return true;
    error = "cannot write " + Quoted(path) + ": " + ec.message();
    return false;
  }
  bool Commit(std::string& error)
  {
    std::error_code ec;
    if (file.Commit(ec))
      return true;
    error = "cannot write " + Quoted(path) + ": " + ec.message();
    return false;
  }
};
