#include "hosts/cli/ParamArgs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "framework/plug/IPluginBase.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/TerminalText.h"
#include "hosts/cli/ValueText.h"
#include "plugin/Tidelark.h"

namespace
{
// A decimal number, also one beyond the range of a double (1e309 reads as the largest double,
// so that it is constrained like 1e308), or nothing.
std::optional<double> ParseValue(std::string_view text)
{
  if (const auto value = ParseWholeNumber<double>(text))
    return value;
  double ignored = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
  if (error != std::errc::result_out_of_range || end != text.data() + text.size())
    return std::nullopt;
  // Too large or too small for a double: strtod says which (huge, or a tiny number near 0).
  const std::string copy(text);
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(value))
    return value < 0.0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
  return value;
}
} // namespace

int FindParam(const IPluginBase& plug, std::string_view nameOrIndex)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    if (nameOrIndex == plug.GetParam(i)->GetName())
      return i;
  }
  const auto index = ParseWholeNumber<int>(nameOrIndex);
  return (index && *index >= 0 && *index < plug.NParams()) ? *index : -1;
}

std::optional<ParamAssignment> ParseParamAssignment(const IPluginBase& plug, std::string_view text,
                                                    std::string& error)
{
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos)
  {
    error = "expected NAME=VALUE, got " + Quoted(text);
    return std::nullopt;
  }
  const std::string_view name = text.substr(0, eq);
  const std::string_view valueText = text.substr(eq + 1);
  const int idx = FindParam(plug, name);
  if (idx < 0)
  {
    error = "unknown parameter " + Quoted(name);
    return std::nullopt;
  }
  const IParam* param = plug.GetParam(idx);
  for (int t = 0; t < param->NDisplayTexts(); ++t)
  {
    double value = 0.0;
    if (valueText == param->GetDisplayTextAtIdx(t, &value))
      return ParamAssignment{idx, value, std::string(valueText)};
  }
  if (const auto value = ParseValue(valueText))
    return ParamAssignment{idx, *value, std::string(valueText)};
  error = "value " + Quoted(valueText) + " for '" + param->GetName() + "' is not a number";
  return std::nullopt;
}

// Stored as IParam::Set and OnParamChange(kHost), which is what a host change does after it
// has turned the host's normalized value back into a value. Going through the normalized
// value itself would not always give the value back exactly (-7.7 dB of "L Wet Gain" would
// come back as -7.700000000000001, 1234 ms of "L Release" as 1234.0000000000005), so the
// value is stored as given.
void ApplyHostChange(Tidelark& plug, const ParamAssignment& change, const char* command)
{
  IParam& param = *plug.GetParam(change.paramIdx);
  param.Set(change.value);
  plug.OnParamChange(change.paramIdx, kHost);
  const double stored = param.Constrain(change.value);
  if (stored == change.value)
    return;
  const std::string range = " (range " + ShortestText(param.GetMin()) + " .. " + ShortestText(param.GetMax()) +
                            (param.GetStepped() ? ", whole steps)" : ")");
  const bool outOfRange = change.value < param.GetMin() || change.value > param.GetMax();
  std::fprintf(stderr, "tidelark %s: note: %s %s '%s'; it is set to %s%s\n", command,
               Quoted(change.valueText).c_str(), outOfRange ? "is out of range for" : "is not a value of",
               param.GetName(), ShortestText(stored).c_str(), range.c_str());
}
