#include "hosts/cli/ParamArgs.h"

#include "framework/plug/IPluginBase.h"
#include "hosts/cli/NumberText.h"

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
  if (const auto value = ParseWholeNumber<double>(valueText))
    return ParamAssignment{idx, *value};
  error = "value '" + std::string(valueText) + "' for '" + param->GetName() + "' is not a number";
  return std::nullopt;
}
