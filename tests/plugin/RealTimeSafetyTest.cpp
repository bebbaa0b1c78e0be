// SPDX-License-Identifier: GPL-3.0-or-later
// The host's audio path (ProcessBuses -> Tidelark::ProcessBlock -> engine) allocates nothing,
// takes no mutex and writes nothing, whatever the settings do between blocks.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/Tidelark.h"
#include "tests/support/AudioPathProbe.h"

TEST(RealTimeSafety, TheAudioPathNeitherAllocatesNorLocksNorWrites)
{
  Tidelark plug;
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
  in1[kNaNFrame + 4] = 1e30;   // an absurd sample, processed as 0
  key[kNaNFrame + 8] = -1e300;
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
    const double absurdTempos[] = {0.0, std::nan(""), 1e9, -120.0};
    plug.SetTimeInfo({b % 23 == 0 ? absurdTempos[(b / 23) % 4] : 90.0 + b % 60});
    if (b == 300)
      plug.SetSampleRate(44100); // picked up by the next block without a reset

    {
      AudioPathProbe::Scope audioPath;
      plug.ProcessBuses(mainIn, 2, keyIn, 1, outs, 2, kFrames);
    }

    for (int i = 0; i < kFrames; ++i)
    {
      if (i == kNaNFrame)
        continue;
      ASSERT_TRUE(std::isfinite(out0[i]) && std::isfinite(out1[i])) << "block " << b << " frame " << i;
    }
  }
  EXPECT_EQ(AudioPathProbe::Allocations(), 0);
  EXPECT_EQ(AudioPathProbe::Locks(), 0);
  EXPECT_EQ(AudioPathProbe::Writes(), 0);
}
