#include "hosts/cli/ParamArgs.h"

#include <charconv>
#include <cmath>

#include "framework/plug/IPluginBase.h"

namespace
{
std::optional<double> ParseNumber(std::string_view text)
{
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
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
  int index = -1;
  const auto [end, error] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
  if (!nameOrIndex.empty() && error == std::errc() && end == nameOrIndex.data() + nameOrIndex.size() && index >= 0 &&
      index < plug.NParams())
    return index;
  return -1;
}

std::optional<ParamAssignment> ParseParamAssignment(const IPluginBase& plug, std::string_view text,
                                                    std::string& error)
{
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos)
  {
    error = "expected NAME=VALUE, got '" + std::string(text) + "'";
    return std::nullopt;
  }
  const std::string_view name = text.substr(0, eq);
  const std::string_view valueText = text.substr(eq + 1);
  const int idx = FindParam(plug, name);
  if (idx < 0)
  {
    error = "unknown parameter '" + std::string(name) + "'";
    return std::nullopt;
  }
  const IParam* param = plug.GetParam(idx);
  for (int t = 0; t < param->NDisplayTexts(); ++t)
  {
    double value = 0.0;
    if (valueText == param->GetDisplayTextAtIdx(t, &value))
      return ParamAssignment{idx, value};
  }
  if (const auto value = ParseNumber(valueText))
    return ParamAssignment{idx, *value};
  error = "value '" + std::string(valueText) + "' for '" + param->GetName() + "' is not a number";
  return std::nullopt;
}
