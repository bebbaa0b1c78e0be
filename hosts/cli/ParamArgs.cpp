// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/ParamArgs.h"

#include <cstdio>
#include <vector>

#include "framework/lv2/LV2Symbol.h"
#include "framework/plug/IPluginBase.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/ParamValueText.h"
#include "hosts/cli/Suggestions.h"
#include "hosts/cli/TerminalText.h"
#include "hosts/cli/ValueText.h"
#include "plugin/Tidelark.h"

namespace
{
// Names are compared as the LV2 port symbols made from them: lower case, every run of other
// characters than letters and digits one "_".
std::string SymbolKey(std::string_view name) { return LV2SymbolFromName(std::string(name)); }

std::string UnknownParamMessage(const IPluginBase& plug, std::string_view name)
{
  const std::string message = "unknown parameter " + Quoted(name);
  if (ParseWholeNumber<long long>(name))
    return message + " (the indices are 0 to " + std::to_string(plug.NParams() - 1) + ")";
  std::vector<std::string> names;
  for (int i = 0; i < plug.NParams(); ++i)
    names.emplace_back(plug.GetParam(i)->GetName());
  const std::string suggestion = DidYouMean(NearestNames(name, names, SymbolKey));
  return message + (suggestion.empty() ? " (see 'tidelark info' for the names)" : suggestion);
}
} // namespace

int FindParam(const IPluginBase& plug, std::string_view nameOrIndex)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    if (nameOrIndex == plug.GetParam(i)->GetName())
      return i;
  }
  if (const auto index = ParseWholeNumber<int>(nameOrIndex))
    return (*index >= 0 && *index < plug.NParams()) ? *index : -1;
  const std::string key = SymbolKey(nameOrIndex);
  for (int i = 0; i < plug.NParams(); ++i)
  {
    if (key == SymbolKey(plug.GetParam(i)->GetName()))
      return i;
  }
  return -1;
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
  const std::string_view name = Trimmed(text.substr(0, eq));
  const std::string_view valueText = Trimmed(text.substr(eq + 1));
  const int idx = FindParam(plug, name);
  if (idx < 0)
  {
    error = UnknownParamMessage(plug, name);
    return std::nullopt;
  }
  const auto value = ReadParamValue(*plug.GetParam(idx), idx, valueText, error);
  if (!value)
    return std::nullopt;
  return ParamAssignment{idx, *value, std::string(valueText)};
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
  // What the editor shows for the stored value, where that differs from the value itself.
  const std::string storedText = ShortestText(stored);
  std::string shownNote;
  if (const std::string shown = param.GetDisplay(stored); shown != storedText)
    shownNote = "shown as " + shown + (param.GetLabel()[0] != '\0' ? std::string(" ") + param.GetLabel() : "") + "; ";
  const std::string range = " (" + shownNote + "range " + ShortestText(param.GetMin()) + " .. " +
                            ShortestText(param.GetMax()) + (param.GetStepped() ? ", whole steps)" : ")");
  const bool outOfRange = change.value < param.GetMin() || change.value > param.GetMax();
  std::fprintf(stderr, "tidelark %s: note: %s %s '%s'; it is set to %s%s\n", command,
               Quoted(change.valueText).c_str(), outOfRange ? "is out of range for" : "is not a value of",
               param.GetName(), storedText.c_str(), range.c_str());
}
