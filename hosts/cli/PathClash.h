// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a command reads and writes, checked before anything is read or written: every
// file it writes must differ from every file it reads and from every other file it writes,
// so that a typo cannot replace the source recording or one output another.

#include <optional>
#include <string>
#include <vector>

// A path given on the command line and the option (or operand) that named it.
struct NamedPath
{
  std::string option;  // "IN", "OUT", "--meters", ...
  std::string path;    // empty: not given
};

// Files are compared as files: device and inode where the file exists (so hard links,
// symbolic links and /dev/stdout compare as what they lead to), else the absolute path with
// its links resolved. Returns a message naming both options and the file at the first clash.
std::optional<std::string> FindPathClash(const std::vector<NamedPath>& reads, const std::vector<NamedPath>& writes);
