// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/PathClash.h"

#include <filesystem>
#include <sys/stat.h>

#include "framework/files/OutputFile.h"
#include "hosts/cli/TerminalText.h"

namespace
{
// What a path leads to: two identities are equal only when both name the same existing file by
// device and inode, or neither file exists and their resolved paths are equal, so an existing file
// never equals a missing one.
struct FileIdentity
{
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::filesystem::path resolved;  // for a file that does not exist yet

  bool operator==(const FileIdentity& other) const
  {
    if (exists != other.exists)
      return false;
    // Device and inode stay 0 for a missing file, so only resolved tells two missing files apart.
    return exists ? device == other.device && inode == other.inode : resolved == other.resolved;
  }
};

FileIdentity IdentityOf(const std::string& path)
{
  FileIdentity identity;
  struct stat status{};
  // stat follows symbolic links, so a link and its target, or two hard links, get the same device
  // and inode.
  if (::stat(path.c_str(), &status) == 0)
  {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  // Not there yet (or a dangling link): where a write would create it.
  std::error_code ec;
  std::filesystem::path target = FollowLinks(path, ec);
  // If the links cannot be followed, the path as given is resolved instead.
  if (ec)
    target = path;
  // weakly_canonical resolves links in the part that exists and normalises the rest, so
  // "out/../a.wav" and "a.wav" compare equal; if it fails, only the lexical normal form is used.
  identity.resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(target, ec), ec);
  if (ec)
    identity.resolved = std::filesystem::absolute(target, ec).lexically_normal();
  return identity;
}
} // namespace

std::optional<std::string> FindPathClash(const std::vector<NamedPath>& reads, const std::vector<NamedPath>& writes)
{
  struct Known
  {
    const NamedPath* named;
    FileIdentity identity;
  };
  std::vector<Known> reading, writing;
  // An empty path was not given and is never compared.
  for (const NamedPath& named : reads)
    if (!named.path.empty())
      reading.push_back({&named, IdentityOf(named.path)});
  for (const NamedPath& named : writes)
    if (!named.path.empty())
      writing.push_back({&named, IdentityOf(named.path)});

  auto clash = [](const Known& written, const Known& other, const char* verb) {
    std::string message = written.named->option + " and " + other.named->option + " name the same file (" +
                          Quoted(written.named->path);
    // The second path is shown only when it is spelled differently from the first.
    if (other.named->path != written.named->path)
      message += " and " + Quoted(other.named->path);
    return message + "): " + verb;
  };
  // Each output is compared with every input, then only with the outputs after it, so each pair is
  // checked once; the first clash found is the one reported.
  for (size_t w = 0; w < writing.size(); ++w)
  {
    for (const Known& read : reading)
      if (writing[w].identity == read.identity)
        return clash(writing[w], read, "an output may not replace a file that is read");
    for (size_t other = w + 1; other < writing.size(); ++other)
      if (writing[w].identity == writing[other].identity)
        return clash(writing[w], writing[other], "each output needs a file of its own");
  }
  return std::nullopt;
}
