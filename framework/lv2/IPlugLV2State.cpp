// SPDX-License-Identifier: GPL-3.0-or-later
// The instance's state: the parameter values as one atom:Chunk property, in the layout of the
// framework's state serialisation, and beside it the preset slot the values were last recalled
// from as an atom:Int property (absent when none is known).

#include <cstring>
#include <thread>

#include "framework/lv2/IPlugLV2.h"

LV2_State_Status IPlugLV2::Save(LV2_State_Store_Function store, LV2_State_Handle handle) const
{
  if (!mFeatures.hasMap || !store)
    return LV2_STATE_ERR_NO_FEATURE;
  std::vector<uint8_t> chunk;
  int32_t presetSlot = kNoPresetIdx;
  for (;;)
  {
    const uint32_t before = mParamWrites.load(std::memory_order_acquire);
    chunk.clear();
    mPlug.base->SerializeState(chunk);
    presetSlot = mPlug.base->GetRecalledPresetIdx();
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1u) == 0 && mParamWrites.load(std::memory_order_relaxed) == before)
      break;
    std::this_thread::yield(); // Run is applying a change; it finishes within its block
  }
  const auto status = static_cast<LV2_State_Status>(store(handle, mFeatures.urids.stateKey, chunk.data(), chunk.size(),
                                                          mFeatures.urids.atomChunk,
                                                          LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
  if (status != LV2_STATE_SUCCESS || presetSlot == kNoPresetIdx)
    return status;
  return static_cast<LV2_State_Status>(store(handle, mFeatures.urids.presetSlotKey, &presetSlot, sizeof presetSlot,
                                             mFeatures.urids.atomInt, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
}

// A missing property resets every parameter to its default (a host resets with an empty
// state). A property of another type, or a chunk of another size than the saved state's (an
// empty or cut one included), is refused and changes nothing: a host's restore never asks for
// the framework's reading of short or long data. The preset slot is read when it is an atom:Int
// that names a slot of the preset list; a missing one, or one of another type, size or value,
// leaves no recalled slot (the editor shows no preset name).
LV2_State_Status IPlugLV2::Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
  if (!mFeatures.hasMap || !retrieve)
    return LV2_STATE_ERR_NO_FEATURE;
  size_t size = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  const void* data = retrieve(handle, mFeatures.urids.stateKey, &size, &type, &flags);
  // The saved state: one double per parameter.
  const size_t stateBytes = sizeof(double) * static_cast<size_t>(mPlug.base->NParams());
  std::vector<uint8_t> chunk;
  if (data)
  {
    if (type != mFeatures.urids.atomChunk || size != stateBytes)
      return LV2_STATE_ERR_BAD_TYPE;
    const auto* bytes = static_cast<const uint8_t*>(data);
    chunk.assign(bytes, bytes + size);
  }
  else
  {
    for (int i = 0; i < mPlug.base->NParams(); ++i)
      AppendDoubleLE(chunk, mPlug.base->GetParam(i)->GetDefault());
  }
  int presetSlot = kNoPresetIdx;
  const void* slot = retrieve(handle, mFeatures.urids.presetSlotKey, &size, &type, &flags);
  if (slot && type == mFeatures.urids.atomInt && size == sizeof(int32_t))
  {
    int32_t value = 0;
    std::memcpy(&value, slot, sizeof value);
    presetSlot = value; // one outside the preset list counts as none
  }
  mPlug.base->UnserializeState(chunk.data(), chunk.size(), 0, presetSlot);
  mRestoredPending.store(true, std::memory_order_release);
  return LV2_STATE_SUCCESS;
}
