// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/ChannelIO.h"

#include <algorithm>
#include <charconv>

namespace
{
// A "*" bus, stored as -1, adds nothing to the total.
int SumChannels(const std::vector<int>& buses)
{
  int total = 0;
  for (int n : buses)
    total += std::max(n, 0);
  return total;
}

// Empty pieces are kept: "2..1" splits into "2", "" and "1", and an empty text gives one empty
// piece.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true)
  {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos)
      return pieces;
    start = end + 1;
  }
}

// For example, "2.0.1" gives {2, 1}, because a 0 adds no bus. An empty piece, a sign, trailing
// characters or a negative count reject the whole side, so "" and "-1" both fail.
std::optional<std::vector<int>> ParseSide(std::string_view side)
{
  std::vector<int> buses;
  for (std::string_view bus : Split(side, '.'))
  {
    if (bus == "*")
    {
      buses.push_back(kAnyChannelCount);
      continue;
    }
    int count = 0;
    const auto [end, error] = std::from_chars(bus.data(), bus.data() + bus.size(), count);
    if (bus.empty() || error != std::errc() || end != bus.data() + bus.size() || count < 0)
      return std::nullopt;
    if (count > 0)
      buses.push_back(count);
  }
  return buses;
}
} // namespace

int IOConfig::NInChannels() const { return SumChannels(inBuses); }
int IOConfig::NOutChannels() const { return SumChannels(outBuses); }

std::optional<std::vector<IOConfig>> ParseChannelIOStr(std::string_view text)
{
  std::vector<IOConfig> configs;
  // Entries are split on single spaces, so a double space or an empty string yields an entry with
  // no dash, and the whole string is rejected.
  for (std::string_view entry : Split(text, ' '))
  {
    const size_t dash = entry.find('-');
    // Each entry must hold exactly one dash.
    if (dash == std::string_view::npos || entry.find('-', dash + 1) != std::string_view::npos)
      return std::nullopt;
    auto in = ParseSide(entry.substr(0, dash));
    auto out = ParseSide(entry.substr(dash + 1));
    if (!in || !out)
      return std::nullopt;
    // For example, "1-2 2.1-2" gives inBuses {1} with outBuses {2}, then inBuses {2, 1} with
    // outBuses {2}.
    configs.push_back({*in, *out});
  }
  return configs;
}

int MaxNInChannels(const std::vector<IOConfig>& configs)
{
  // With no configurations the result is 0.
  int most = 0;
  for (const IOConfig& c : configs)
    most = std::max(most, c.NInChannels());
  return most;
}

int MaxNOutChannels(const std::vector<IOConfig>& configs)
{
  int most = 0;
  for (const IOConfig& c : configs)
    most = std::max(most, c.NOutChannels());
  return most;
}
