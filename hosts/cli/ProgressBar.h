// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line progress bar on stderr, shown only when stderr is a terminal and the work
// is long enough to be worth watching; otherwise every call does nothing.

#include <cstddef>

class ProgressBar
{
public:
  // total: the amount of work (frames); worthShowing: whether the work is long enough.
  ProgressBar(size_t total, bool worthShowing);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(size_t done);
  // Clears the line, so that what follows starts on a clean line.
  void Finish();

private:
  size_t mTotal;
  bool mEnabled;
  int mShownPercent = -1;
};
