// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers typed on the command line: the whole text must be one plain decimal number.

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

// The number the whole of text spells (a finite one, for floating point), or nothing.
template <typename T>
std::optional<T> ParseWholeNumber(std::string_view text)
{
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
  {
    if (!std::isfinite(value))
      return std::nullopt;
  }
  return value;
}
