// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps what libraries write to the process's stderr (file descriptor 2) off the terminal for a
// while: the sound libraries print their own diagnostics there while they probe and open devices
// ("pa_context_connect() failed", "ALSA lib ...", "Cannot connect to server socket"), before the
// tool can say what matters in its own words. Main thread only; no other thread of the tool
// writes to stderr meanwhile.

class QuietStderr
{
public:
  // quiet false: leaves stderr alone (--verbose).
  explicit QuietStderr(bool quiet);
  // Restores stderr.
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

private:
  int mSaved = -1; // the terminal's stderr while it is quiet
};
