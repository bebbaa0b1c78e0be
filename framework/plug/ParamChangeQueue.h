// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed-capacity single-producer single-consumer queue of parameter changes, from the
// host's parameter thread to the user-interface timer. Never allocates after construction.

#include <array>
#include <atomic>
#include <cstddef>

struct ParamChange
{
  int paramIdx;
  double value;
};

class ParamChangeQueue
{
public:
  static constexpr size_t kCapacity = 512;

  // Producer: false when the queue is full (the change is then dropped; the next
  // full refresh of the editor brings it back).
  bool Push(const ParamChange& change)
  {
    const size_t head = mHead.load(std::memory_order_relaxed);
    const size_t next = (head + 1) % kCapacity;
    if (next == mTail.load(std::memory_order_acquire))
      return false;
    mItems[head] = change;
    mHead.store(next, std::memory_order_release);
    return true;
  }

  // Consumer.
  bool Pop(ParamChange& change)
  {
    const size_t tail = mTail.load(std::memory_order_relaxed);
    if (tail == mHead.load(std::memory_order_acquire))
      return false;
    change = mItems[tail];
    mTail.store((tail + 1) % kCapacity, std::memory_order_release);
    return true;
  }

private:
  std::array<ParamChange, kCapacity> mItems{};
  std::atomic<size_t> mHead{0};
  std::atomic<size_t> mTail{0};
};
