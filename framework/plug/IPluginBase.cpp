// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/IPluginBase.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kValueBytes = sizeof(double);
constexpr const char* kUserPresetStem = "user preset";
} // namespace

void AppendDoubleLE(std::vector<uint8_t>& chunk, double value)
{
  // bit_cast keeps the exact bit pattern, NaN and signed zero included; bytes go out lowest first,
  // so the chunk is the same on any byte order.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  for (size_t b = 0; b < kValueBytes; ++b)
    chunk.push_back(static_cast<uint8_t>(bits >> (8 * b)));
}

double ReadDoubleLE(const uint8_t* bytes)
{
  uint64_t bits = 0;
  // Byte b fills bits 8b to 8b+7; the caller must supply 8 readable bytes.
  for (size_t b = 0; b < kValueBytes; ++b)
    bits |= static_cast<uint64_t>(bytes[b]) << (8 * b);
  return std::bit_cast<double>(bits);
}

IPluginBase::IPluginBase(const IPlugConfig& config)
  : IEditorDelegate(config.nParams)
  , mConfig(config)
  , mPresets(static_cast<size_t>(config.nPresets))
{
}

IPluginBase::~IPluginBase() = default;

void IPluginBase::OnParamChange(int, EParamSource, int) {}

const char* IPluginBase::GetPresetName(int idx) const
{
  return IsValidPresetIdx(idx) ? mPresets[idx].mName.c_str() : "";
}

void IPluginBase::MakePresetFromNamedParams(const char* name, std::span<const IPresetValue> values)
{
  IPreset* slot = nullptr;
  // The first unmade slot is taken; when every slot is made, the call does nothing.
  for (IPreset& preset : mPresets)
  {
    if (!preset.mInitialized)
    {
      slot = &preset;
      break;
    }
  }
  if (!slot)
    return;
  slot->mInitialized = true;
  slot->mName = std::string(name).substr(0, kMaxPresetNameLen);

  // Every entry starts at the marker so unnamed indices can be told apart; indices outside the
  // list are dropped, and for a repeated index the last pair wins.
  std::vector<double> stored(NParams(), kPresetUnsetMarker);
  for (const IPresetValue& v : values)
  {
    if (v.paramIdx >= 0 && v.paramIdx < NParams())
      stored[v.paramIdx] = v.value;
  }
  slot->mChunk.clear();
  for (int i = 0; i < NParams(); ++i)
  {
    // Any value equal to the marker, named or not, takes the parameter's current value.
    if (stored[i] == kPresetUnsetMarker)
      stored[i] = GetParam(i)->Value();
    AppendDoubleLE(slot->mChunk, stored[i]);
  }
}

bool IPluginBase::RestorePreset(int idx)
{
  if (!IsValidPresetIdx(idx))
    return false;
  IPreset& preset = mPresets[idx];
  bool ok = false;
  if (preset.mInitialized)
  {
    // A chunk too short makes UnserializeParams return -1, and the current and recalled indices
    // are left as they were.
    ok = UnserializeParams(preset.mChunk.data(), preset.mChunk.size(), 0) >= 0;
  }
  else
  {
    int nUser = 0;
    for (const IPreset& p : mPresets)
    {
      // Counts slots whose name contains the stem anywhere; with two such slots the new name is
      // "user preset 3".
      if (p.mName.find(kUserPresetStem) != std::string::npos)
        ++nUser;
    }
    char name[kMaxPresetNameLen + 1];
    std::snprintf(name, sizeof(name), "%s %d", kUserPresetStem, nUser + 1);
    preset.mName = name;
    preset.mChunk.clear();
    ok = SerializeParams(preset.mChunk);
    preset.mInitialized = ok;
  }
  if (ok)
  {
    mCurrentPresetIdx.store(idx, std::memory_order_relaxed);
    mRecalledPresetIdx.store(idx, std::memory_order_relaxed);
    // Only a successful recall sends every value to the editor.
    SendCurrentParamValuesFromDelegate();
  }
  return ok;
}

int IPluginBase::UnserializeState(const uint8_t* data, size_t size, int startPos, int presetIdx)
{
  const int pos = UnserializeParams(data, size, startPos);
  // The slot is adopted whatever the read returned, even when the data ran out.
  AdoptRecalledPresetIdx(presetIdx);
  return pos;
}

void IPluginBase::AdoptRecalledPresetIdx(int presetIdx)
{
  if (IsValidPresetIdx(presetIdx))
    mCurrentPresetIdx.store(presetIdx, std::memory_order_relaxed);
  // An invalid index keeps the current slot but clears the recalled one.
  mRecalledPresetIdx.store(IsValidPresetIdx(presetIdx) ? presetIdx : kNoPresetIdx, std::memory_order_relaxed);
}

bool IPluginBase::HandOverRecalledPresetIdx(int expected, int presetIdx)
{
  const int recalled = IsValidPresetIdx(presetIdx) ? presetIdx : kNoPresetIdx;
  // On a mismatch only the local copy of expected is overwritten; nothing is stored.
  if (!mRecalledPresetIdx.compare_exchange_strong(expected, recalled, std::memory_order_relaxed))
    return false;
  if (recalled != kNoPresetIdx)
    mCurrentPresetIdx.store(recalled, std::memory_order_relaxed);
  return true;
}

bool IPluginBase::SerializeParams(std::vector<uint8_t>& chunk) const
{
  chunk.reserve(chunk.size() + kValueBytes * static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i)
    AppendDoubleLE(chunk, GetParam(i)->Value());
  return true;
}

int IPluginBase::UnserializeParams(const uint8_t* data, size_t size, int startPos)
{
  // A negative startPos starts at the end, so the first read fails unless there are no parameters.
  size_t pos = startPos < 0 ? size : static_cast<size_t>(startPos);
  bool failed = false;
  for (int i = 0; i < NParams() && !failed; ++i)
  {
    double value = 0.0;
    // Written as size - pos, after checking pos <= size, so the test cannot overflow as pos + 8
    // could.
    if (data && pos <= size && size - pos >= kValueBytes)
    {
      value = ReadDoubleLE(data + pos);
      pos += kValueBytes;
    }
    else
    {
      // The parameter where the data ran out is set to 0.0 and the loop stops; later parameters
      // keep their values.
      failed = true;
    }
    GetParam(i)->Set(value);
  }
  // Announced only after all values are set, so coupling in OnParamChange sees the whole new
  // state; this runs even after a failed read.
  for (int i = 0; i < NParams(); ++i)
  {
    OnParamChange(i, kPresetRecall);
    OnParamChangeUI(i, kPresetRecall);
  }
  // For startPos 4 and three parameters, a full read returns 4 + 3 × 8 = 28.
  return failed ? -1 : static_cast<int>(pos);
}
