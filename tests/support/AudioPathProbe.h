// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts what code does while an AudioPathProbe::Scope is open on the current thread: heap
// allocations (the global operator new), mutex locks (pthread_mutex_lock) and writes (write).
// Link AudioPathProbe.cpp into a test executable of its own: it replaces those functions.

namespace AudioPathProbe
{
// Counting is on for this thread while a Scope lives.
class Scope
{
public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

long Allocations();
long Locks();
long Writes();
} // namespace AudioPathProbe
