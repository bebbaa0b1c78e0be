// SPDX-License-Identifier: GPL-3.0-or-later
// The CLAP audio path (process with parameter and bypass events, the coupling they start and its
// reports to the host, the tempo, both sample sizes, the side-chain port) allocates nothing,
// takes no mutex and writes nothing, whatever the host does between blocks (state loads included).

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/Parameters.h"
#include "tests/hosts/clap/ClapTestSupport.h"
#include "tests/support/AudioPathProbe.h"

extern "C" const clap_plugin_entry_t clap_entry;

TEST(ClapRealTimeSafety, ProcessNeitherAllocatesNorLocksNorWrites)
{
  ASSERT_TRUE(clap_entry.init(""));
  {
    ClapInstance instance(clap_entry);
    ASSERT_NE(instance.Plugin(), nullptr);
    ASSERT_TRUE(instance.Activate(kRate, 256)); // blocks of 300 frames are processed in two pieces
    constexpr uint32_t kFrames = 300;
    std::vector<double> in0(kFrames), in1(kFrames), key(kFrames), out0(kFrames), out1(kFrames);
    std::vector<float> in0f(kFrames), in1f(kFrames), out0f(kFrames), out1f(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
    {
      in0[i] = 0.8 * std::sin(0.031 * i);
      in1[i] = 0.6 * std::sin(0.017 * i + 1);
      key[i] = i % 40 < 3 ? 0.9 : 0.0;
      in0f[i] = static_cast<float>(in0[i]);
      in1f[i] = static_cast<float>(in1[i]);
    }
    const std::vector<const double*> main64 = {in0.data(), in1.data()}, key64 = {key.data(), key.data()}, none64;
    const std::vector<double*> outs64 = {out0.data(), out1.data()}, inPlace64 = {in0.data(), out1.data()};
    const std::vector<const float*> main32 = {in0f.data(), in1f.data()}, none32;
    const std::vector<float*> outs32 = {out0f.data(), out1f.data()};
    const std::vector<uint8_t> saved = instance.SaveState();
    long allocations = 0, locks = 0, writes = 0;
    for (int b = 0; b < 400; ++b)
    {
      const std::vector<ClapParamEvent> events = {
        {0, kPower, b % 17 == 16 ? 0.0 : 1.0},
        {static_cast<uint32_t>(b % kFrames), kLThreshold, static_cast<double>((b * 7) % 37)},
        {static_cast<uint32_t>((b * 3) % kFrames), kOverSampling, static_cast<double>(b % 5)},
        {150, kComparisonSlot, static_cast<double>((b / 11) % 2)}, // swaps every compared value
        {200, kLSyncRelease, b % 9 == 0 ? std::nan("") : static_cast<double>(b % 7)},
        {250, 0x42595053, b % 23 == 22 ? 1.0 : 0.0},
      };
      if (b % 50 == 25) // a saved state loaded between blocks
      {
        ASSERT_TRUE(instance.LoadState(saved));
      }
      const long allocationsBefore = AudioPathProbe::Allocations();
      const long locksBefore = AudioPathProbe::Locks();
      const long writesBefore = AudioPathProbe::Writes();
      {
        AudioPathProbe::Scope audioPath;
        if (b % 3 == 0)
          instance.Process32(main32, none32, outs32, kFrames, events);
        else
          instance.Process64(main64, b % 2 ? key64 : none64, b % 4 == 1 ? inPlace64 : outs64, kFrames, events,
                             60.0 + b % 90);
      }
      allocations += AudioPathProbe::Allocations() - allocationsBefore;
      locks += AudioPathProbe::Locks() - locksBefore;
      writes += AudioPathProbe::Writes() - writesBefore;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_EQ(writes, 0);
  }
  clap_entry.deinit();
}
