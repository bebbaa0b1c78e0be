// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record a plug-in sends to a real-time control: control tag, channel count, first channel,
// then the values. One float channel makes the 16-byte record.

#include <array>

// The message tag of a record of new values.
inline constexpr int kUpdateMessage = 0;

template <int MAXNC = 1, typename T = float>
struct ISenderData
{
  int ctrlTag = -1;
  int nChans = MAXNC;
  int chanOffset = 0;
  std::array<T, MAXNC> vals{};
};

static_assert(sizeof(ISenderData<1, float>) == 16);
