// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in base: configuration, parameters (through the editor delegate), the
// preset list and the state serialisation.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/plug/IEditorDelegate.h"
#include "framework/plug/IPlugConfig.h"

// One slot of the preset list.
struct IPreset
{
  bool mInitialized = false;
  std::string mName = "empty";
  std::vector<uint8_t> mChunk;
};

// A (parameter index, value) pair for making a preset from named values.
struct IPresetValue
{
  int paramIdx;
  double value;
};

class IPluginBase : public IEditorDelegate
{
public:
  explicit IPluginBase(const IPlugConfig& config);
  ~IPluginBase() override;

  const IPlugConfig& GetConfig() const { return mConfig; }

  // Called after a parameter has taken a new value; the plug-in couples parameters here.
  // Runs on the thread that made the change (host, user interface, restore).
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  // User-interface thread, at the end of every timer tick.
  virtual void OnIdle() {}

  // ---- Preset list ----
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  const IPreset& GetPreset(int idx) const { return mPresets[idx]; }
  bool IsValidPresetIdx(int idx) const { return idx >= 0 && idx < NPresets(); }
  const char* GetPresetName(int idx) const;
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx.load(std::memory_order_relaxed); }
  // Any thread: the slot the current values were last recalled from (by RestorePreset, or as the
  // host state restored last names it), or kNoPresetIdx when the last restore named none. The
  // values may have changed since, as after any recall; the editor shows this slot's name.
  int GetRecalledPresetIdx() const { return mRecalledPresetIdx.load(std::memory_order_relaxed); }
  // The recalled slot becomes presetIdx without touching a value, as a restore that names it:
  // a slot of the list also becomes the current one; any other index leaves no recalled slot.
  void AdoptRecalledPresetIdx(int presetIdx);
  // Any thread: as AdoptRecalledPresetIdx, but only while the recalled slot still is expected
  // (false otherwise, and nothing changes), so that a restore that ran on another thread since
  // the caller read it is kept. An editor on an object of its own hands its recalls over this way.
  bool HandOverRecalledPresetIdx(int expected, int presetIdx);
  // Fills the first unmade slot with the named values; every value left at the
  // unset marker takes the parameter's current value. Values are stored unconstrained.
  void MakePresetFromNamedParams(const char* name, std::span<const IPresetValue> values);
  // Recalls slot idx: restores a made slot's state, or makes an unmade one from the current
  // values under the name "user preset N". Non-audio thread.
  bool RestorePreset(int idx);

  // ---- State ----
  // Appends every parameter's value in index order, 8 little-endian bytes each.
  bool SerializeParams(std::vector<uint8_t>& chunk) const;
  // Restores values from data starting at startPos, announces every parameter, and returns
  // the read position after the last value, or -1 if the data ran out.
  int UnserializeParams(const uint8_t* data, size_t size, int startPos);
  // The host's state (the same bytes as SerializeParams); a format that keeps the recalled slot
  // beside it stores GetRecalledPresetIdx() where it can.
  bool SerializeState(std::vector<uint8_t>& chunk) const { return SerializeParams(chunk); }
  // A host restores its state: the values as UnserializeParams, then the recalled slot becomes
  // presetIdx, the slot the format keeps beside the state, which also becomes the current one; a
  // state without a slot, or with one outside the preset list, leaves no recalled slot.
  int UnserializeState(const uint8_t* data, size_t size, int startPos, int presetIdx = kNoPresetIdx);

private:
  IPlugConfig mConfig;
  std::vector<IPreset> mPresets;
  // Atomic: a host's restore may run on another thread than the editor that reads them.
  std::atomic<int> mCurrentPresetIdx{0};
  std::atomic<int> mRecalledPresetIdx{kNoPresetIdx};
};

// Little-endian double encoding used by the state, independent of the host's byte order.
void AppendDoubleLE(std::vector<uint8_t>& chunk, double value);
double ReadDoubleLE(const uint8_t* bytes);
