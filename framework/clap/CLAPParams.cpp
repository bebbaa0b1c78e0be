// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/clap/CLAPParams.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "framework/clap/CLAPPlugFactory.h"
#include "framework/plug/IPluginBase.h"

namespace
{
constexpr const char* kBypassName = "Bypass";

// snprintf keeps at most size - 1 characters and terminates the text, so a long name is cut to fit
// CLAP's fixed-size arrays.
void CopyText(char* dst, size_t size, const char* src)
{
  std::snprintf(dst, size, "%s", src);
}

// Only spaces and tabs are stripped, from both ends; "  -3 dB\t" becomes "-3 dB", and an all-blank
// text becomes empty.
std::string_view Trimmed(std::string_view text)
{
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool ParseNumber(std::string_view text, double& value)
{
  // from_chars does not take a leading '+', so it is removed first; "+2.5" then parses as 2.5.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "2.5x" fails because end stops at the 'x', and an empty text
  // fails with an error.
  return error == std::errc() && end == text.data() + text.size();
}
} // namespace

namespace CLAPParams
{
// The +1 is the bypass switch, which is listed after the plug-in's NParams parameters.
uint32_t Count(const IPluginBase& plug) { return static_cast<uint32_t>(plug.NParams()) + 1; }

bool IsKnownId(const IPluginBase& plug, clap_id id)
{
  // Parameter ids are the indices 0 to NParams - 1, so any other id except kBypassId is unknown.
  return id == kBypassId || id < static_cast<clap_id>(plug.NParams());
}

bool GetInfo(const IPluginBase& plug, uint32_t index, clap_param_info_t& info)
{
  if (index >= Count(plug))
    return false;
  std::memset(&info, 0, sizeof info);
  // The last list position is the bypass switch: with 3 parameters, indices 0 to 2 are parameters
  // and index 3 is bypass.
  if (index == static_cast<uint32_t>(plug.NParams()))
  {
    info.id = kBypassId;
    info.flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_AUTOMATABLE;
    CopyText(info.name, sizeof info.name, kBypassName);
    info.min_value = 0.0;
    info.max_value = 1.0;
    info.default_value = 0.0;
    return true;
  }
  const IParam& param = *plug.GetParam(static_cast<int>(index));
  // For a real parameter the id equals its list position, which IsKnownId and the wrapper's
  // GetParam lookups rely on.
  info.id = index;
  if (param.GetStepped())
    info.flags |= CLAP_PARAM_IS_STEPPED;
  const auto hostAutomates = GetCLAPPlugInfo().hostAutomates;
  // A parameter is automatable only when its own flag allows it and, if the plug-in supplies
  // hostAutomates, that filter also agrees.
  if (param.GetCanAutomate() && (!hostAutomates || hostAutomates(static_cast<int>(index))))
    info.flags |= CLAP_PARAM_IS_AUTOMATABLE;
  CopyText(info.name, sizeof info.name, param.GetName());
  CopyText(info.module, sizeof info.module, param.GetGroup());
  info.min_value = param.GetMin();
  info.max_value = param.GetMax();
  info.default_value = param.GetDefault();
  return true;
}

std::string ValueToText(const IPluginBase& plug, clap_id id, double value)
{
  if (id == kBypassId)
    return value >= 0.5 ? "On" : "Off";
  if (!IsKnownId(plug, id))
    return {};
  const IParam& param = *plug.GetParam(static_cast<int>(id));
  // The value is first constrained to the parameter's range, so the display and the display-text
  // match below both see a valid value.
  const double v = param.Constrain(value);
  std::string text = param.GetDisplay(v);
  // A value shown by a text of its own carries no unit.
  for (int i = 0; i < param.NDisplayTexts(); ++i)
  {
    double textValue = 0.0;
    param.GetDisplayTextAtIdx(i, &textValue);
    // The comparison is exact: only a value equal to a display text's own value loses the label.
    if (textValue == v)
      return text;
  }
  // A label is appended after a space; for example, "0.5" with the label "s" becomes "0.5 s".
  if (param.GetLabel()[0] != '\0')
    text.append(" ").append(param.GetLabel());
  return text;
}

bool TextToValue(const IPluginBase& plug, clap_id id, const char* text, double& value)
{
  if (!text || !IsKnownId(plug, id))
    return false;
  std::string_view typed = Trimmed(text);
  if (id == kBypassId)
  {
    // The comparison is case-sensitive, and only these four texts are accepted.
    if (typed == "On" || typed == "1")
      value = 1.0;
    else if (typed == "Off" || typed == "0")
      value = 0.0;
    else
      return false;
    return true;
  }
  const IParam& param = *plug.GetParam(static_cast<int>(id));
  for (int i = 0; i < param.NDisplayTexts(); ++i)
  {
    double textValue = 0.0;
    // Display texts are tried first, matched exactly against the trimmed input.
    if (typed == param.GetDisplayTextAtIdx(i, &textValue))
    {
      value = textValue;
      return true;
    }
  }
  const std::string_view label = param.GetLabel();
  // The label is stripped only when the text is longer than the label, so "-6 dB" becomes "-6"
  // while "dB" alone is left to fail as a number.
  if (!label.empty() && typed.size() > label.size() && typed.ends_with(label))
    typed = Trimmed(typed.substr(0, typed.size() - label.size()));
  double number = 0.0;
  if (!ParseNumber(typed, number))
    return false;
  // With a negated display, the typed number is negated before constraining: a value of -3 shows
  // as 3, so typing "3" gives -3.
  value = param.Constrain(param.GetNegateDisplay() ? -number : number);
  return true;
}
} // namespace CLAPParams
