// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/UserPresetStore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/text/Utf8.h"
#include "plugin/Tidelark.h"

namespace
{
using Json = nlohmann::json;

constexpr const char* kParamsKey = "Params";
constexpr const char* kPresetNameKey = "PresetName";
// Marks an instance whose parameters were already away from their defaults at start-up.
constexpr int kStartupBlockedMark = 666;
constexpr int kStartupSlot = 0;
// A preset file is two levels deep ({"Params":{...}}); anything nested deeper than this is not
// one, and is refused before a document of it is built (millions of levels take seconds).
constexpr int kMaxUserPresetNesting = 8;

// Walks a JSON text without building it and stops at the first value nested deeper than
// kMaxUserPresetNesting, or at the first syntax error.
class NestingLimit
{
public:
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(size_t) { return Enter(); }
  bool key(Json::string_t&) { return true; }
  bool end_object() { return Leave(); }
  bool start_array(size_t) { return Enter(); }
  bool end_array() { return Leave(); }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
  bool Enter() { return ++mDepth <= kMaxUserPresetNesting; }
  bool Leave()
  {
    --mDepth;
    return true;
  }

  int mDepth = 0;
};

// Whether text is valid JSON nested no deeper than kMaxUserPresetNesting.
bool IsShallowJson(const std::string& text)
{
  NestingLimit limit;
  return Json::sax_parse(text, &limit);
}
} // namespace

bool IsUserPresetExcludedParam(int paramIdx)
{
  return std::find(kUserPresetExcludedParams.begin(), kUserPresetExcludedParams.end(), paramIdx) !=
         kUserPresetExcludedParams.end();
}

Json MakeUserPresetParams(const IPluginBase& plug)
{
  Json params = Json::object();
  for (int i = 0; i < plug.NParams(); ++i)
  {
    if (IsUserPresetExcludedParam(i))
      continue;
    const IParam* param = plug.GetParam(i);
    const double value = param->Value();
    if (param->Type() == IParam::kTypeDouble)
      params[std::to_string(i)] = value;
    else
      params[std::to_string(i)] = static_cast<int64_t>(std::trunc(value));
  }
  return params;
}

bool SaveUserPreset(int slot, const Json& params, const std::string& name, std::error_code* error)
{
  const Json document = {{kParamsKey, params}, {kPresetNameKey, name}};
  // Compact, members in key order (the default object is ordered); invalid UTF-8 never throws.
  const std::string text = document.dump(-1, ' ', false, Json::error_handler_t::replace);
  return WriteTextFile(UserPresetPath(slot), text, error);
}

std::optional<UserPreset> ReadUserPreset(int slot)
{
  const std::string text = ReadTextFile(UserPresetPath(slot));
  if (IsAbsentFileText(text))
    return std::nullopt;
  if (!IsShallowJson(text))
    return std::nullopt; // not valid JSON, or not a preset's shape: treated as no user preset
  Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded())
    return std::nullopt;
  UserPreset preset{std::string(kDefaultUserPresetName), std::move(document)};
  if (preset.document.is_object())
  {
    const auto name = preset.document.find(kPresetNameKey);
    if (name != preset.document.end() && name->is_string())
      preset.name = name->get<std::string>();
  }
  return preset;
}

void ApplyUserPresetParams(IPluginBase& plug, const Json& document, bool truncateNonDouble)
{
  const Json* params = nullptr;
  if (document.is_object())
  {
    const auto found = document.find(kParamsKey);
    if (found != document.end() && found->is_object())
      params = &*found;
  }
  for (int i = 0; params && i < plug.NParams(); ++i)
  {
    if (IsUserPresetExcludedParam(i))
      continue;
    const auto member = params->find(std::to_string(i));
    if (member == params->end() || !member->is_number())
      continue;
    IParam* param = plug.GetParam(i);
    double x = member->get<double>();
    if (truncateNonDouble && param->Type() != IParam::kTypeDouble)
      x = std::trunc(x);
    param->Set(x); // direct set: Constrain, one atomic store
  }
  plug.SendCurrentParamValuesFromDelegate();
}

std::string CutPresetNameForDisplay(std::string_view name)
{
  if (name.size() <= kMaxDisplayedNameBytes)
    return std::string(name);
  // A character that the cut would split is dropped whole.
  return std::string(name.substr(0, CharBoundaryAtOrBefore(name, kMaxDisplayedNameBytes)));
}

std::string PresetMenuText(const IPluginBase& plug, int slot)
{
  if (const auto preset = ReadUserPreset(slot))
    return std::string(kUserPresetMenuPrefix) + preset->name;
  return plug.GetPresetName(slot);
}

std::optional<std::string> RecalledPresetName(const IPluginBase& plug, int slot)
{
  if (!plug.IsValidPresetIdx(slot))
    return std::nullopt;
  if (const auto preset = ReadUserPreset(slot))
    return CutPresetNameForDisplay(preset->name);
  if (!plug.GetPreset(slot).mInitialized)
    return std::nullopt;
  return std::string(plug.GetPresetName(slot));
}

bool LoadPresetSlot(Tidelark& plug, int slot, IPresetNameDisplay* display)
{
  if (!plug.IsValidPresetIdx(slot))
    return false;
  const bool recalled = plug.RestorePreset(slot);
  if (display)
    display->ShowPresetName(plug.GetPresetName(slot));
  const auto preset = ReadUserPreset(slot);
  if (!preset)
    return recalled;
  if (display)
    display->ShowPresetName(CutPresetNameForDisplay(preset->name));
  ApplyUserPresetParams(plug, preset->document, /*truncateNonDouble=*/true);
  return recalled;
}

void ApplyStartupUserPreset(Tidelark& plug)
{
  if (plug.GetCurrentPresetIdx() != kStartupSlot)
    return;
  const auto preset = ReadUserPreset(kStartupSlot);
  if (!preset)
    return;
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam* param = plug.GetParam(i);
    if (!(param->Value() == param->GetDefault())) // NaN counts as away from the default
      plug.SetStartupApplyBlocked(kStartupBlockedMark);
  }
  if (plug.GetStartupApplyBlocked() != 0)
    return;
  ApplyUserPresetParams(plug, preset->document, /*truncateNonDouble=*/false);
}
