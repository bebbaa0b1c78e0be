// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A keyboard map for typing tests, loaded into a private X server with xkbcomp: the US layout
// with the keys 1 to 5 typing "€", "ж", "λ", a dead acute accent and the compose key, so that
// xdotool finds every one of them on a key of its own (it never has to remap a key in passing).

#include <sys/wait.h>

#include <fstream>
#include <string>

#include "tests/support/Xvfb.h"

inline constexpr const char* kTypingKeymap = R"xkb(xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols {
    include "pc+us+inet(evdev)"
    key <AE01> { [ EuroSign ] };
    key <AE02> { [ Cyrillic_zhe ] };
    key <AE03> { [ Greek_lamda ] };
    key <AE04> { [ dead_acute ] };
    key <AE05> { [ Multi_key ] };
  };
};
)xkb";

// Writes the map to keymapPath and loads it into the server at display; false when that failed.
inline bool LoadTypingKeymap(const std::string& display, const std::string& keymapPath)
{
  if (!Installed("/usr/bin/xkbcomp"))
    return false;
  std::ofstream(keymapPath) << kTypingKeymap;
  const pid_t pid = Spawn({"/usr/bin/xkbcomp", "-w0", keymapPath, display});
  int status = -1;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
    return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
