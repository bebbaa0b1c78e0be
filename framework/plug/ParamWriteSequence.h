// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving the plug-in's state from one thread while another applies the host's parameter changes,
// with no group of changes half in the saved state (a host change and the coupled values it moves
// belong together): the applying thread brackets each group with BeginGroup and EndGroup, never
// waiting; the saving thread takes the state again until no group ran meanwhile (a sequence lock).

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/plug/IPluginBase.h"

class ParamWriteSequence
{
public:
  // The thread that applies changes (the audio thread): a group of writes starts, then ends. Never
  // waits, allocates or locks.
  void BeginGroup()
  {
    mCount.store(mCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
  }
  void EndGroup() { mCount.store(mCount.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  // Any other thread: the plug-in's state, with every group either whole in it or not at all.
  // Allocates; yields while a group is being applied, which ends within its block.
  void SerializeWhole(const IPluginBase& plug, std::vector<uint8_t>& chunk) const
  {
    for (;;)
    {
      const uint32_t before = mCount.load(std::memory_order_acquire);
      chunk.clear();
      plug.SerializeState(chunk);
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1u) == 0 && mCount.load(std::memory_order_relaxed) == before)
        return;
      std::this_thread::yield();
    }
  }

private:
  std::atomic<uint32_t> mCount{0}; // odd while a group is being applied
};
