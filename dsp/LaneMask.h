// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which strips a two-lane pass runs for (lane s is strip s).

namespace dsp {

// The lanes of a pass whose strip runs. A pass computes both lanes; only the running ones write their
// states back, so a strip that does not run keeps its states as they were.
struct LaneMask
{
  bool lane0 = true;
  bool lane1 = true;

  bool Both() const { return lane0 && lane1; }
  bool Any() const { return lane0 || lane1; }
  bool operator[](int s) const { return s == 0 ? lane0 : lane1; }
};

} // namespace dsp
