// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/x11/XScreenScale.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/graphics/IGraphicsConstants.h"

namespace
{
constexpr double kMinPlausibleDpi = 24.0;
constexpr double kMaxPlausibleDpi = 960.0;
} // namespace

float ScreenScaleFromXResources(std::string_view resources)
{
  size_t pos = 0;
  // The lines are scanned in order; the first one starting with "Xft.dpi:" decides, and any later
  // ones are never read.
  while (pos < resources.size())
  {
    size_t end = resources.find('\n', pos);
    if (end == std::string_view::npos)
      end = resources.size();
    const std::string_view line = resources.substr(pos, end - pos);
    // After the last line, pos passes the end and the loop stops.
    pos = end + 1;
    constexpr std::string_view kName = "Xft.dpi:";
    if (line.substr(0, kName.size()) != kName)
      continue;
    const std::string value(line.substr(kName.size()));
    char* parsedEnd = nullptr;
    // strtod skips the whitespace after the colon, and any text after the number is ignored.
    const double dpi = std::strtod(value.c_str(), &parsedEnd);
    // A bad value gives 1 at once rather than trying later lines.
    if (parsedEnd == value.c_str() || !std::isfinite(dpi) || dpi < kMinPlausibleDpi || dpi > kMaxPlausibleDpi)
      return 1.f;
    return static_cast<float>(dpi / kBaseDpi);
  }
  return 1.f;
}
