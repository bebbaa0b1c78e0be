// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/OpenURL.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

bool IsOpenableURL(const char* url)
{
  if (!url || !*url || *url == '-')
    return false;
  for (const char* p = url; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
      return false;
  return true;
}

bool SpawnURLOpener(const char* url)
{
  if (!IsOpenableURL(url))
    return false;
  char program[] = "xdg-open";
  const std::string address = url;
  std::string argument = address;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
    return false;
  // The opener returns quickly; wait for it off the user-interface thread so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
