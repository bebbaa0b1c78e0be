// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/AudioPathProbe.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Set only by a Scope on its own thread, so work on other threads never counts while one thread is
// measured.
thread_local bool tCounting = false;
// Relaxed increments are enough, since only the totals matter and not their ordering against other
// memory.
std::atomic<long> gAllocations{0};
std::atomic<long> gLocks{0};
std::atomic<long> gWrites{0};

void Count(std::atomic<long>& counter)
{
  if (tCounting)
    counter.fetch_add(1, std::memory_order_relaxed);
}

template <typename Fn>
Fn Next(const char* name)
{
  // RTLD_NEXT finds the next definition after this object, the library's own function that the
  // replacements below forward to.
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using MutexLockFn = int (*)(pthread_mutex_t*);
using WriteFn = ssize_t (*)(int, const void*, size_t);
// Resolved before any Scope opens, so that resolving never shows up in a count.
const MutexLockFn gRealMutexLock = Next<MutexLockFn>("pthread_mutex_lock");
const WriteFn gRealWrite = Next<WriteFn>("write");
} // namespace

namespace AudioPathProbe
{
Scope::Scope() { tCounting = true; }
Scope::~Scope() { tCounting = false; }
long Allocations() { return gAllocations.load(); }
long Locks() { return gLocks.load(); }
long Writes() { return gWrites.load(); }
} // namespace AudioPathProbe

// The replacements pair malloc with free, which the compiler cannot see across the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
  Count(gAllocations);
  // A zero-byte request still gets its own non-null block, and failure throws as the throwing form
  // must.
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
// The array forms forward to the single forms, so each allocation counts exactly once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  Count(gAllocations);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Frees go straight to free and are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
  Count(gLocks);
  // The fallback covers calls made before this file's static initialisers have run.
  return (gRealMutexLock ? gRealMutexLock : Next<MutexLockFn>("pthread_mutex_lock"))(mutex);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
  Count(gWrites);
  return (gRealWrite ? gRealWrite : Next<WriteFn>("write"))(fd, buffer, count);
}
