// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/aax/IPlugAAX.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kMasterBypassName = "Master Bypass";
// Index 0 is shown while bypassed, index 1 otherwise.
constexpr const char* kMasterBypassTexts[] = {"bypass", "on"};

AAX_Result CopyOut(char* field, size_t capacity, const std::string& text)
{
  // The text needs room for its terminator as well; a text as long as the field or longer is
  // refused and the field is left unchanged.
  if (text.size() >= capacity)
    return kAAXErrorBufferTooSmall;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return kAAXSuccess;
}
} // namespace

IPlugAAX::IPlugAAX(IPlugAPIBase& plug, IPlugProcessor& processor)
  : mPlug(plug)
  , mProcessor(processor)
{
  mPlug.SetFormatText("AAX");
  // The plug-in now reports its own parameter changes to ParamChanged; the destructor clears the
  // link so none arrive after this object is gone.
  mPlug.SetHostParamLink(this);
}

IPlugAAX::~IPlugAAX() { mPlug.SetHostParamLink(nullptr); }

void IPlugAAX::RegisterHostParameters()
{
  // Only the first call registers; later calls keep the list and its stored values.
  if (!mHostParams.empty())
    return;
  // The bypass switch is always entry 0. Plug-in parameter i follows at entry i + 1 with the
  // decimal ID i + 1, so parameter 0 has ID "1". The bypass value starts at 0.0.
  auto bypass = std::make_unique<HostParameter>();
  bypass->id = kMasterBypassID;
  bypass->paramIdx = -1;
  mHostParams.push_back(std::move(bypass));
  for (int i = 0; i < mPlug.NParams(); ++i)
  {
    auto hp = std::make_unique<HostParameter>();
    hp->id = std::to_string(i + 1);
    hp->paramIdx = i;
    hp->normalized.store(mPlug.GetParam(i)->GetNormalized());
    mHostParams.push_back(std::move(hp));
  }
}

AAX_Result IPlugAAX::GetHostParameterInfo(int index, AAXParameterInfo& info) const
{
  // Indexes cover the whole list, bypass included: with three plug-in parameters, 0 to 3 are
  // valid.
  if (index < 0 || index >= NHostParameters())
    return kAAXErrorInvalidParameterID;
  const HostParameter& hp = *mHostParams[index];
  // The record is zeroed and marked automatable first, so any field not set below stays zero.
  info = AAXParameterInfo{};
  CopyOut(info.id, sizeof(info.id), hp.id);
  info.automatable = 1;
  if (hp.paramIdx < 0)
  {
    CopyOut(info.name, sizeof(info.name), kMasterBypassName);
    info.defaultNormalized = 0.0;
    info.numSteps = 2;
    info.discrete = 1;
    return kAAXSuccess;
  }
  const IParam* param = mPlug.GetParam(hp.paramIdx);
  if (CopyOut(info.name, sizeof(info.name), param->GetName()) != kAAXSuccess)
    return kAAXErrorBufferTooSmall;
  info.defaultNormalized = param->ToNormalized(param->GetDefault());
  const bool isEnum = param->Type() == IParam::kTypeEnum;
  info.discrete = isEnum ? 1 : 0;
  // An enumerated parameter gets one step per display text; every other type gets
  // kAAXContinuousSteps.
  info.numSteps = isEnum ? param->NDisplayTexts() : kAAXContinuousSteps;
  info.automatable = param->GetCanAutomate() ? 1 : 0;
  return kAAXSuccess;
}

IPlugAAX::HostParameter* IPlugAAX::FindHostParameter(const char* id)
{
  if (!id)
    return nullptr;
  for (auto& hp : mHostParams)
  {
    // This is a linear search, and the first match wins.
    if (hp->id == id)
      return hp.get();
  }
  return nullptr;
}

const IPlugAAX::HostParameter* IPlugAAX::FindHostParameter(const char* id) const
{
  return const_cast<IPlugAAX*>(this)->FindHostParameter(id);
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(const char* id, double normalized)
{
  HostParameter* hp = FindHostParameter(id);
  if (!hp)
    return kAAXErrorInvalidParameterID;
  // NaN is refused before the clamp, because fmax would silently turn it into 0.0.
  if (std::isnan(normalized))
    return kAAXErrorInvalidArgument;
  // The value is clamped into 0..1: 1.3 becomes 1.0 and -0.2 becomes 0.0.
  normalized = std::fmin(1.0, std::fmax(0.0, normalized));
  hp->normalized.store(normalized);
  // Every accepted update, bypass included, advances the change counter.
  mNumChanges.fetch_add(1, std::memory_order_relaxed);
  if (hp->paramIdx < 0)
  {
    // A normalised value of 0.5 or above means bypassed.
    mMasterBypass.store(normalized >= 0.5, std::memory_order_relaxed);
    return kAAXSuccess;
  }
  IParam* param = mPlug.GetParam(hp->paramIdx);
  param->SetNormalized(normalized);
  // The editor receives the parameter's plain value after SetNormalized; then the plug-in hears
  // the change with the host as source.
  mPlug.QueueParamForEditor(hp->paramIdx, param->Value());
  mPlug.OnParamChange(hp->paramIdx, kHost);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetParameterNormalizedValue(const char* id, double& normalized) const
{
  const HostParameter* hp = FindHostParameter(id);
  if (!hp)
    return kAAXErrorInvalidParameterID;
  // This returns the host's stored copy, kept in step by host updates and ParamChanged, and not a
  // fresh read of the parameter.
  normalized = hp->normalized.load();
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetParameterValueString(const char* id, std::string& text) const
{
  const HostParameter* hp = FindHostParameter(id);
  if (!hp)
    return kAAXErrorInvalidParameterID;
  if (hp->paramIdx < 0)
  {
    text = kMasterBypassTexts[GetMasterBypass() ? 0 : 1];
    return kAAXSuccess;
  }
  const IParam* param = mPlug.GetParam(hp->paramIdx);
  text = param->GetDisplay();
  // Only non-enumerated parameters get a label, after a space: display "3.0" with label "dB" gives
  // "3.0 dB".
  if (param->Type() != IParam::kTypeEnum && param->GetLabel()[0] != '\0')
    text += std::string(" ") + param->GetLabel();
  return kAAXSuccess;
}

void IPlugAAX::ParamChanged(int paramIdx, double normalizedValue)
{
  // Each entry with a matching index is updated; the change counter is left alone and the plug-in
  // is not called back.
  for (auto& hp : mHostParams)
  {
    if (hp->paramIdx == paramIdx)
      hp->normalized.store(normalizedValue);
  }
}

AAX_Result IPlugAAX::GetNumberOfChunks(int32_t& count) const
{
  count = 1;
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, uint32_t& chunkID) const
{
  if (index != 0)
  {
    chunkID = 0;
    return kAAXErrorInvalidChunkIndex;
  }
  chunkID = mPlug.GetConfig().uniqueID;
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetChunkSize(uint32_t chunkID, uint32_t& size) const
{
  size = 0;
  if (chunkID != mPlug.GetConfig().uniqueID)
    return kAAXErrorInvalidChunkID;
  std::vector<uint8_t> state;
  // The size is found by serialising the whole state; size stays 0 on any failure.
  if (!mPlug.SerializeState(state))
    return kAAXErrorInvalidChunkID;
  size = static_cast<uint32_t>(state.size());
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetChunk(uint32_t chunkID, AAXChunkRecord& chunk) const
{
  if (chunkID != mPlug.GetConfig().uniqueID)
    return kAAXErrorInvalidChunkID;
  std::vector<uint8_t> state;
  if (!mPlug.SerializeState(state))
    return kAAXErrorInvalidChunkID;
  if (!chunk.data)
    return kAAXErrorNullArgument;
  // The host's buffer must hold the whole state; on success chunk.size is rewritten to the number
  // of bytes written.
  if (chunk.size < 0 || static_cast<size_t>(chunk.size) < state.size())
    return kAAXErrorBufferTooSmall;
  std::memcpy(chunk.data, state.data(), state.size());
  chunk.size = static_cast<int32_t>(state.size());
  return kAAXSuccess;
}

AAX_Result IPlugAAX::SetChunk(uint32_t chunkID, const AAXChunkRecord& chunk)
{
  if (chunkID != mPlug.GetConfig().uniqueID)
    return kAAXErrorInvalidChunkID;
  // A record without data is refused; data of any size, none included, is restored.
  if (!chunk.data)
    return kAAXErrorNullArgument;
  // A negative size is read as zero, so an empty state is restored.
  const size_t size = chunk.size > 0 ? static_cast<size_t>(chunk.size) : 0;
  const std::vector<uint8_t> state(chunk.data, chunk.data + size);
  mPlug.UnserializeState(state.data(), state.size(), 0);
  for (int i = 0; i < mPlug.NParams(); ++i)
    ParamChanged(i, mPlug.GetParam(i)->GetNormalized());
  mPlug.SendCurrentParamValuesFromDelegate();
  mNumChanges.fetch_add(1, std::memory_order_relaxed);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAXChunkRecord& chunk, bool& isEqual) const
{
  // A chunk with another ID is reported as equal.
  if (chunk.chunkID != mPlug.GetConfig().uniqueID)
  {
    isEqual = true;
    return kAAXSuccess;
  }
  const size_t needed = sizeof(double) * static_cast<size_t>(mPlug.NParams());
  // The data must hold at least one double per parameter; data that is shorter or absent counts as
  // different, not as an error.
  if (!chunk.data || chunk.size < 0 || static_cast<size_t>(chunk.size) < needed)
  {
    isEqual = false;
    return kAAXSuccess;
  }
  isEqual = true;
  for (int i = 0; i < mPlug.NParams() && isEqual; ++i)
  {
    const float current = static_cast<float>(mPlug.GetParam(i)->Value());
    const float stored = static_cast<float>(ReadDoubleLE(chunk.data + sizeof(double) * static_cast<size_t>(i)));
    // Both sides are rounded to float, and the loop stops at the first difference: 0.5 against
    // 0.500001 differs by about 1e-6, under the tolerance, so they count as equal.
    isEqual = std::fabs(current - stored) < kChunkCompareTolerance;
  }
  return kAAXSuccess;
}
