// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/ParamTextInput.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/plug/IParam.h"

namespace
{
// Strips spaces and tabs from both ends; a null or all-blank text gives the empty string.
std::string Trimmed(const char* text)
{
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos)
    return "";
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}
} // namespace

bool ParamValueFromText(const IParam& param, const char* text, double& value)
{
  const std::string s = Trimmed(text);
  if (s.empty())
    return false;
  // Display texts are checked first and must match exactly, case and inner spacing included, so
  // "-inf" yields its stored value instead of being parsed.
  for (int i = 0; i < param.NDisplayTexts(); ++i)
  {
    double v = 0.0;
    const char* display = param.GetDisplayTextAtIdx(i, &v);
    if (display && s == display)
    {
      value = v;
      return true;
    }
  }
  char* end = nullptr;
  const double parsed = std::strtod(s.c_str(), &end);
  // Only a leading number is needed: "12.5 dB" parses as 12.5, while a text with no number, or one
  // giving infinity or NaN, fails.
  if (end == s.c_str() || !std::isfinite(parsed))
    return false;
  value = param.GetNegateDisplay() ? -parsed : parsed;
  return true;
}
