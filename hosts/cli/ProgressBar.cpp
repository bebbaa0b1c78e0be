// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kBarWidth = 40;
}

// mTotal is never 0 while enabled, so the division in Update is safe from zero.
ProgressBar::ProgressBar(size_t total, bool worthShowing)
  : mTotal(total)
  , mEnabled(worthShowing && total > 0 && isatty(STDERR_FILENO) == 1)
{
}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(size_t done)
{
  if (!mEnabled)
    return;
  // The total may be an estimate (Ogg), so the bar stops at 100 %.
  const int percent = std::min(100, static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(mTotal)));
  // The line is redrawn only when the whole percent changes, at most 101 times.
  if (percent == mShownPercent)
    return;
  mShownPercent = percent;
  // At 37 %, 37 * 40 / 100 gives 14 '#' and 26 '.'.
  const int filled = percent * kBarWidth / 100;
  const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '.');
  std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), percent);
  std::fflush(stderr);
}

void ProgressBar::Finish()
{
  if (!mEnabled)
    return;
  // 60 spaces cover the whole line, which is at most 57 characters: 17 of text and 40 of bar.
  std::fprintf(stderr, "\r%*s\r", kBarWidth + 20, "");
  std::fflush(stderr);
  // Disabling the bar makes the destructor's second call do nothing.
  mEnabled = false;
}
