// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's own parameter changes on their way to the host: gesture begins, values and gesture
// ends in the order the editor made them, from the main thread (the editor's) to whichever thread
// next gives the plug-in an output event list (process, or flush when not processing). Fixed
// capacity, single producer and single consumer; never allocates after construction.

#include <array>
#include <atomic>
#include <cstddef>

struct CLAPEditorEvent
{
  enum class EKind
  {
    kBegin,
    kValue,
    kEnd,
  };
  EKind kind;
  int paramIdx;
  double value; // plain value, kValue only
};

class CLAPEditorEvents
{
public:
  static constexpr size_t kCapacity = 1024;

  // Producer: false when the queue is full (the event is dropped; the plug-in's value stays what
  // the editor set, and the host reads it with get_value).
  bool Push(const CLAPEditorEvent& event)
  {
    const size_t head = mHead.load(std::memory_order_relaxed);
    const size_t next = (head + 1) % kCapacity;
    if (next == mTail.load(std::memory_order_acquire))
      return false;
    mItems[head] = event;
    mHead.store(next, std::memory_order_release);
    return true;
  }

  // Consumer.
  bool Pop(CLAPEditorEvent& event)
  {
    const size_t tail = mTail.load(std::memory_order_relaxed);
    if (tail == mHead.load(std::memory_order_acquire))
      return false;
    event = mItems[tail];
    mTail.store((tail + 1) % kCapacity, std::memory_order_release);
    return true;
  }

private:
  std::array<CLAPEditorEvent, kCapacity> mItems{};
  std::atomic<size_t> mHead{0};
  std::atomic<size_t> mTail{0};
};
