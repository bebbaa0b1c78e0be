// SPDX-License-Identifier: GPL-3.0-or-later
// The edit controller's side of the instance: parameter descriptions, display texts, normalised
// values through the parameters' own shapes, the host's bypass, and the factory presets as one
// program list on the root unit.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/vst3/IPlugVST3.h"
#include "framework/vst3/Vst3Text.h"

namespace
{
// Steps of a stepped parameter (the values between its ends), 0 for a continuous one.
int32_t StepCount(const IParam& param)
{
  // A stepped parameter without a positive step counts as continuous, so the division below never
  // uses a zero step.
  if (!param.GetStepped() || param.GetStep() <= 0.0)
    return 0;
  // Rounded, so floating error in the range does not lose a step. Example: 0 to 10 in steps of 0.5
  // gives 20.
  return static_cast<int32_t>(std::lround((param.GetMax() - param.GetMin()) / param.GetStep()));
}

// A typed value: a display text of the parameter, or a number as the parameter shows it
// (negated for a parameter shown negated). Nothing for other text.
bool ParseValue(const IParam& param, const std::string& text, double& value)
{
  // Display texts are matched first and must match exactly.
  for (int i = 0; i < param.NDisplayTexts(); ++i)
  {
    double textValue = 0.0;
    if (text == param.GetDisplayTextAtIdx(i, &textValue))
    {
      value = textValue;
      return true;
    }
  }
  const char* start = text.c_str();
  char* end = nullptr;
  // strtod takes the leading number and ignores what follows, so "3 dB" reads as 3.
  const double number = std::strtod(start, &end);
  // No number at the start, or an infinite or NaN result, is refused.
  if (end == start || !std::isfinite(number))
    return false;
  // Example: for a parameter shown negated, typing "-3" stores 3.
  value = param.GetNegateDisplay() ? -number : number;
  return true;
}
} // namespace

int32_t IPlugVST3::NPrograms() const
{
  int32_t n = 0;
  // Only the run of initialised presets from index 0 counts. With presets 0, 1 and 3 initialised,
  // the list is 2 long.
  while (n < mPlug.base->NPresets() && mPlug.base->GetPreset(n).mInitialized)
    ++n;
  return n;
}

// The parameters, then bypass, then the program selector when there are presets; the last two sit
// at indices NParams and NParams + 1.
int32_t IPlugVST3::ParamCount() const { return mPlug.base->NParams() + 1 + (NPrograms() > 0 ? 1 : 0); }

v3_result IPlugVST3::ParamInfo(int32_t index, v3_param_info* info) const
{
  if (!info || index < 0 || index >= ParamCount())
    return V3_INVALID_ARG;
  *info = {};
  const int nParams = mPlug.base->NParams();
  if (index == nParams)
  {
    info->param_id = kBypassParamId;
    CopyToUtf16("Bypass", info->title, 128);
    CopyToUtf16("Bypass", info->short_title, 128);
    info->step_count = 1;
    info->flags = V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_BYPASS | V3_PARAM_IS_LIST;
    return V3_OK;
  }
  // Reachable only when presets exist, because ParamCount leaves this index out otherwise.
  if (index == nParams + 1)
  {
    info->param_id = kProgramParamId;
    CopyToUtf16("Factory preset", info->title, 128);
    CopyToUtf16("Preset", info->short_title, 128);
    // The values between the ends: 5 presets give 4 steps.
    info->step_count = NPrograms() - 1;
    info->flags = V3_PARAM_PROGRAM_CHANGE | V3_PARAM_IS_LIST;
    return V3_OK;
  }
  const IParam& param = *mPlug.base->GetParam(index);
  info->param_id = static_cast<v3_param_id>(index);
  CopyToUtf16(param.GetName(), info->title, 128);
  CopyToUtf16(param.GetName(), info->short_title, 128);
  CopyToUtf16(param.GetLabel(), info->units, 128);
  info->step_count = StepCount(param);
  info->default_normalised_value = param.ToNormalized(param.GetDefault());
  const auto hostAutomates = GetVst3PlugInfo().hostAutomates;
  // The plug-in's optional hostAutomates filter can withdraw automation from a parameter that
  // otherwise allows it.
  const bool automatable = param.GetCanAutomate() && (!hostAutomates || hostAutomates(static_cast<int>(index)));
  info->flags = (automatable ? V3_PARAM_CAN_AUTOMATE : 0) | (param.Type() == IParam::kTypeEnum ? V3_PARAM_IS_LIST : 0);
  return V3_OK;
}

v3_result IPlugVST3::StringForValue(v3_param_id id, double normalized, int16_t* out) const
{
  if (!out)
    return V3_INVALID_ARG;
  if (id == kBypassParamId)
  {
    CopyToUtf16(normalized >= 0.5 ? "On" : "Off", out, 128);
    return V3_OK;
  }
  if (id == kProgramParamId)
  {
    const int32_t n = NPrograms();
    // The same mapping as SetNormalized. Example: 5 presets at 0.6 give 2.4, rounded to preset 2.
    const auto idx = static_cast<int>(std::clamp<long>(std::lround(normalized * (n - 1)), 0, std::max(0, n - 1)));
    CopyToUtf16(mPlug.base->GetPresetName(idx), out, 128);
    return V3_OK;
  }
  // Unknown IDs, above the parameter range and not bypass or program, are refused.
  if (id >= static_cast<v3_param_id>(mPlug.base->NParams()))
    return V3_INVALID_ARG;
  const IParam& param = *mPlug.base->GetParam(static_cast<int>(id));
  CopyToUtf16(param.GetDisplay(param.FromNormalized(normalized)), out, 128);
  return V3_OK;
}

v3_result IPlugVST3::ValueForString(v3_param_id id, const int16_t* text, double* normalized) const
{
  // The bypass and program IDs are not parameters here, so typing a value for them is refused.
  if (!text || !normalized || id >= static_cast<v3_param_id>(mPlug.base->NParams()))
    return V3_INVALID_ARG;
  const IParam& param = *mPlug.base->GetParam(static_cast<int>(id));
  double value = 0.0;
  if (!ParseValue(param, Utf16ToUtf8(text, 128), value))
    return V3_FALSE;
  *normalized = param.ToNormalized(param.Constrain(value));
  return V3_OK;
}

double IPlugVST3::ToPlain(v3_param_id id, double normalized) const
{
  // The bypass and program IDs have no plain shape: the value passes through unchanged.
  if (id >= static_cast<v3_param_id>(mPlug.base->NParams()))
    return normalized;
  return mPlug.base->GetParam(static_cast<int>(id))->FromNormalized(normalized);
}

double IPlugVST3::ToNormalized(v3_param_id id, double plain) const
{
  if (id >= static_cast<v3_param_id>(mPlug.base->NParams()))
    return plain;
  return mPlug.base->GetParam(static_cast<int>(id))->ToNormalized(plain);
}

double IPlugVST3::GetNormalized(v3_param_id id) const
{
  if (id == kBypassParamId)
    return mBypass.load(std::memory_order_relaxed) ? 1.0 : 0.0;
  if (id == kProgramParamId)
    return NPrograms() > 1 ? static_cast<double>(mCurrentProgram) / (NPrograms() - 1) : 0.0;
  if (id >= static_cast<v3_param_id>(mPlug.base->NParams()))
    return 0.0;
  return mPlug.base->GetParam(static_cast<int>(id))->GetNormalized();
}

// The host mirrors a value it sends to the processor: the processor's copy of it is the one
// that counts (the same object), so a parameter's value arrives with process. The program
// selector, which the processor does not take, recalls the preset here, on the host's main thread.
v3_result IPlugVST3::SetNormalized(v3_param_id id, double normalized)
{
  if (id == kProgramParamId)
  {
    const int32_t n = NPrograms();
    if (n == 0)
      return V3_FALSE;
    // Example: 3 presets at 0.7 give 1.4, rounded to preset 1; values outside 0 to 1 are clamped
    // first.
    return SelectProgram(static_cast<int32_t>(std::lround(std::clamp(normalized, 0.0, 1.0) * (n - 1))));
  }
  // Parameter and bypass values are accepted without being stored; process applies them.
  if (id == kBypassParamId || id < static_cast<v3_param_id>(mPlug.base->NParams()))
    return V3_OK;
  return V3_INVALID_ARG;
}

v3_result IPlugVST3::SetComponentHandler(v3_component_handler** handler)
{
  // The new handler is referenced before the old one is released, so passing the same handler
  // again never frees it in between.
  if (handler)
    v3_cpp_obj_ref(handler);
  if (mHandler)
    v3_cpp_obj_unref(mHandler);
  mHandler = handler;
  return V3_OK;
}

v3_result IPlugVST3::SelectProgram(int32_t index)
{
  if (index < 0 || index >= NPrograms())
    return V3_INVALID_ARG;
  if (!mPlug.base->RestorePreset(index))
    return V3_FALSE;
  // Updated only when the restore succeeds, so GetNormalized keeps reporting the last preset
  // actually loaded.
  mCurrentProgram = index;
  if (mHandler)
    v3_cpp_obj(mHandler)->restart_component(mHandler, V3_RESTART_PARAM_VALUES_CHANGED);
  return V3_OK;
}

v3_result IPlugVST3::UnitInfo(int32_t index, v3_unit_info* info) const
{
  if (!info || index != 0)
    return V3_INVALID_ARG;
  *info = {};
  info->id = 0;
  // -1 marks the root unit, which has no parent.
  info->parent_unit_id = -1;
  CopyToUtf16("Root", info->name, 128);
  // The root links to the factory list only when presets exist; -1 means no list.
  info->program_list_id = NPrograms() > 0 ? kProgramListId : -1;
  return V3_OK;
}

v3_result IPlugVST3::ProgramListInfo(int32_t index, v3_program_list_info* info) const
{
  if (!info || index != 0 || NPrograms() == 0)
    return V3_INVALID_ARG;
  *info = {};
  info->id = kProgramListId;
  CopyToUtf16("Factory presets", info->name, 128);
  info->programCount = NPrograms();
  return V3_OK;
}

v3_result IPlugVST3::ProgramName(int32_t listId, int32_t index, int16_t* name) const
{
  // Only the one list exists, and only indices within the initialised run are valid.
  if (!name || listId != kProgramListId || index < 0 || index >= NPrograms())
    return V3_INVALID_ARG;
  CopyToUtf16(mPlug.base->GetPresetName(index), name, 128);
  return V3_OK;
}
