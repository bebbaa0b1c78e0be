// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/files/PendingTempFiles.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace
{
constexpr int kMaxPending = 16;
constexpr size_t kMaxPathBytes = 4096;

// An entry is claimed (kWriting) before its path is copied and published (kReady) after, so a
// signal handler only ever reads complete paths.
enum EntryState : int
{
  kFree,
  kWriting,
  kReady
};

struct PendingEntry
{
  std::atomic<int> state{kFree};
  char path[kMaxPathBytes] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the entries' states");

std::array<PendingEntry, kMaxPending> gPending;
} // namespace

int RegisterPendingTempFile(const std::string& path)
{
  if (path.size() >= kMaxPathBytes)
    return -1;
  for (int i = 0; i < kMaxPending; ++i)
  {
    int expected = kFree;
    if (gPending[i].state.compare_exchange_strong(expected, kWriting))
    {
      std::memcpy(gPending[i].path, path.c_str(), path.size() + 1);
      gPending[i].state.store(kReady);
      return i;
    }
  }
  return -1;
}

void UnregisterPendingTempFile(int entry)
{
  if (entry >= 0 && entry < kMaxPending)
    gPending[entry].state.store(kFree);
}

void RemovePendingTempFiles()
{
  for (PendingEntry& entry : gPending)
  {
    if (entry.state.load() == kReady)
      ::unlink(entry.path);
  }
}
