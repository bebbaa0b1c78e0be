// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A/B comparison: two complete settings kept in memory, swapped by "Comparison slot" and
// copied by the two arrow buttons. Never saved with the state or a preset.

#include <array>

class IPluginBase;

class Comparison
{
public:
  static constexpr int kNumSlots = 4;      // slots 0 (A) and 1 (B) are used
  static constexpr int kSlotSize = 64;     // entry i holds parameter i
  static constexpr double kUncaptured = -200.0; // below every parameter's minimum

  Comparison();

  // "Comparison slot" changed to newSlot: the live values go into the slot being left and the
  // new slot's values become live (an uncaptured entry starts as a copy of the live value).
  void Swap(IPluginBase& plug, int newSlot);
  // Copies slot src into slot dst; a live source gives its live values, an uncaptured entry
  // the live value. When dst is live the parameters follow at once.
  void Copy(IPluginBase& plug, int src, int dst);
  // A restore or preset recall: the restored slot becomes current, the storage stays as it is.
  void Adopt(int slot) { mCurrentSlot = slot; }

  int CurrentSlot() const { return mCurrentSlot; }
  double Stored(int slot, int paramIdx) const { return mCompareSlots[slot][paramIdx]; }
  // "Delta", "Plugin Scale" and "Comparison slot" never take part in a swap or copy.
  static bool IsCompared(int paramIdx);

  bool operator==(const Comparison&) const = default;

private:
  std::array<std::array<double, kSlotSize>, kNumSlots> mCompareSlots;
  int mCurrentSlot = 0;
};
