// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Parser of the channel I/O string: space-separated configurations "IN-OUT", each side
// a "."-separated list of buses given by their channel counts ("*" any count; 0 adds no bus).

#include <optional>
#include <string_view>
#include <vector>

struct IOConfig
{
  std::vector<int> inBuses;  // channel count per input bus; bus 0 main, bus 1 side-chain
  std::vector<int> outBuses; // channel count per output bus
  int NInChannels() const;
  int NOutChannels() const;
};

constexpr int kAnyChannelCount = -1; // "*"

// The configurations, or nothing when the string is malformed.
std::optional<std::vector<IOConfig>> ParseChannelIOStr(std::string_view text);

// Most input and output channels over all configurations ("*" counts as 0).
int MaxNInChannels(const std::vector<IOConfig>& configs);
int MaxNOutChannels(const std::vector<IOConfig>& configs);
