// The host's audio path (ProcessBuses -> Tidelark::ProcessBlock -> engine) allocates nothing,
// takes no mutex and writes nothing, whatever the settings do between blocks. The global
// allocation functions, pthread_mutex_lock and write are replaced in this executable and count
// the calls made while the audio path runs.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/Tidelark.h"

namespace
{
thread_local bool tInAudioPath = false;
std::atomic<long> gAllocations{0};
std::atomic<long> gLocks{0};
std::atomic<long> gWrites{0};

void CountAllocation()
{
  if (tInAudioPath)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}

using MutexLockFn = int (*)(pthread_mutex_t*);
using WriteFn = ssize_t (*)(int, const void*, size_t);
MutexLockFn gRealMutexLock = nullptr;
WriteFn gRealWrite = nullptr;
} // namespace

// The replacements pair malloc with free, which the compiler cannot see across the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
  CountAllocation();
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  CountAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
  if (tInAudioPath)
    gLocks.fetch_add(1, std::memory_order_relaxed);
  if (!gRealMutexLock)
    gRealMutexLock = reinterpret_cast<MutexLockFn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  return gRealMutexLock(mutex);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
  if (tInAudioPath)
    gWrites.fetch_add(1, std::memory_order_relaxed);
  if (!gRealWrite)
    gRealWrite = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  return gRealWrite(fd, buffer, count);
}

TEST(RealTimeSafety, TheAudioPathNeitherAllocatesNorLocksNorWrites)
{
  // Resolve the forwarding targets before anything is measured.
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  ASSERT_GE(write(STDOUT_FILENO, "", 0), 0);

  Tidelark plug;
  plug.RegisterHostParameters();
  plug.SetBlockSize(256);
  plug.SetSampleRate(48000);
  plug.OnReset();

  constexpr int kFrames = 300; // longer than the block size: the host layer splits it
  std::vector<double> in0(kFrames), in1(kFrames), key(kFrames), out0(kFrames), out1(kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    in0[i] = 0.8 * std::sin(0.031 * i);
    in1[i] = 0.6 * std::sin(0.017 * i + 1);
    key[i] = i % 40 < 3 ? 0.9 : 0.0;
  }
  constexpr int kNaNFrame = 7; // power off and delta pass the raw sample on; nothing else may
  in0[kNaNFrame] = std::nan("");
  const double* mainIn[] = {in0.data(), in1.data()};
  const double* keyIn[] = {key.data()};
  double* outs[] = {out0.data(), out1.data()};

  // Every block runs with different settings, as host automation would make them.
  for (int b = 0; b < 600; ++b)
  {
    plug.SetParamDirect(kPower, b % 17 == 16 ? 0 : 1);
    plug.SetParamDirect(kOverSampling, b % 5);
    plug.OnParamChange(kOverSampling, kHost);
    plug.SetParamDirect(kLThreshold, (b * 7) % 37);
    plug.SetParamDirect(kRBypass, b % 11 == 3 ? 0 : 1);
    plug.SetParamDirect(kClip, (b * 3) % 101);
    plug.SetParamDirect(kTemph, (b * 9) % 101);
    plug.SetParamDirect(kChannelLink, (b / 7) % 2);
    plug.SetParamDirect(kMidSideMode, (b / 3) % 2);
    plug.SetParamDirect(kLAutoRelease, (b / 5) % 2);
    plug.SetParamDirect(kLSyncRelease, b % 7);
    plug.SetParamDirect(kLSidechainBlend, (b * 5) % 101);
    plug.SetParamDirect(kLSidechainInput, b % 4);
    plug.SetParamDirect(kDelta, b % 19 == 0 ? 1 : 0);
    plug.SetTimeInfo({b % 23 == 0 ? 0.0 : 90.0 + b % 60});
    if (b == 300)
      plug.SetSampleRate(44100); // picked up by the next block without a reset

    tInAudioPath = true;
    plug.ProcessBuses(mainIn, 2, keyIn, 1, outs, 2, kFrames);
    tInAudioPath = false;

    for (int i = 0; i < kFrames; ++i)
    {
      if (i == kNaNFrame)
        continue;
      ASSERT_TRUE(std::isfinite(out0[i]) && std::isfinite(out1[i])) << "block " << b << " frame " << i;
    }
  }
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_EQ(gLocks.load(), 0);
  EXPECT_EQ(gWrites.load(), 0);
}
