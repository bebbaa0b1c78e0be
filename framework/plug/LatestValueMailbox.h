// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mailbox that carries the latest of a series of values from one producer thread to one
// consumer thread: the producer posts whole values, the consumer takes the newest one it has not
// taken yet; values posted in between are skipped. Three slots that the two sides hand around
// with one atomic exchange each (a triple buffer): neither side waits, locks or allocates, and
// neither ever reads a slot the other is writing.

#include <array>
#include <atomic>
#include <cstdint>

template <typename T>
class LatestValueMailbox
{
public:
  // Producer thread only: value becomes the newest one.
  void Post(const T& value)
  {
    mSlots[mBack] = value;
    const uint8_t previous = mMiddle.exchange(static_cast<uint8_t>(mBack | kFresh), std::memory_order_acq_rel);
    mBack = previous & kIndex;
  }

  // Consumer thread only: true, with the newest value in out, when one was posted since the last
  // take; false, out unchanged, otherwise.
  bool Take(T& out)
  {
    if (!SwapInFresh())
      return false;
    out = mSlots[mFront];
    return true;
  }

  // Consumer thread only: the newest value posted, taken now if it was not taken yet (a value
  // constructed by default before the first post). Valid until the consumer's next call.
  const T& Latest()
  {
    SwapInFresh();
    return mSlots[mFront];
  }

private:
  // Consumer side: a fresh middle slot becomes the consumer's, which hands its own to the producer.
  bool SwapInFresh()
  {
    if ((mMiddle.load(std::memory_order_relaxed) & kFresh) == 0)
      return false;
    const uint8_t previous = mMiddle.exchange(mFront, std::memory_order_acq_rel);
    mFront = previous & kIndex;
    return true;
  }

  static constexpr uint8_t kIndex = 0x3;
  static constexpr uint8_t kFresh = 0x4; // the middle slot holds a value not taken yet

  std::array<T, 3> mSlots{};
  uint8_t mBack = 0;                // the producer's slot
  std::atomic<uint8_t> mMiddle{1};  // the slot between them, with the fresh flag
  uint8_t mFront = 2;               // the consumer's slot
};
