// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/ValueText.h"

#include <array>
#include <charconv>
#include <cmath>

std::string ShortestText(double v)
{
  if (std::isinf(v))
    return v < 0 ? "-inf" : "inf";
  std::array<char, 32> text{};
  // With no format given, to_chars writes the shortest text that reads back as v: 0.1 gives "0.1".
  const auto result = std::to_chars(text.data(), text.data() + text.size(), v);
  return std::string(text.data(), result.ptr);
}
