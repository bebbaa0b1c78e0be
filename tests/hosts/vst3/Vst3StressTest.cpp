// SPDX-License-Identifier: GPL-3.0-or-later
// Random blocks and parameter storms: any block length (0 included, longer than the largest
// announced), changes at any offset in any order and for IDs that are not the plug-in's, values
// outside 0..1, bypass toggles, state round trips and activation cycles between blocks. The
// output stays finite and the instance answers every call. Bounded to a few seconds in the
// sanitizer build.

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/Parameters.h"
#include "tests/hosts/vst3/Vst3TestHost.h"

TEST(Vst3Stress, TwentyThousandRandomBlocksWithParameterStorms)
{
  constexpr int kBlocks = 20000;
  constexpr int kMaxBlock = 64;
  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module, 44100.0, kMaxBlock, V3_SAMPLE_32);
  std::mt19937 random(20240);
  std::uniform_real_distribution<double> sample(-1.5, 1.5);
  std::uniform_real_distribution<double> value(-0.25, 1.25);
  std::vector<double> l(kMaxBlock * 2), r(kMaxBlock * 2), sl(kMaxBlock * 2), sr(kMaxBlock * 2), outL(kMaxBlock * 2),
    outR(kMaxBlock * 2);
  ParamChanges changes;
  for (int block = 0; block < kBlocks; ++block)
  {
    // Mostly small blocks, now and then one longer than the largest announced.
    const int32_t frames = random() % 64 == 0 ? kMaxBlock + static_cast<int32_t>(random() % kMaxBlock)
                                              : static_cast<int32_t>(random() % (kMaxBlock / 4));
    for (int32_t i = 0; i < frames; ++i)
    {
      l[i] = sample(random);
      r[i] = sample(random);
      sl[i] = sample(random);
      sr[i] = sample(random);
    }
    changes.Clear();
    const int storm = random() % 4 == 0 ? static_cast<int>(random() % 40) : 0;
    for (int c = 0; c < storm; ++c)
    {
      const uint32_t pick = random() % 50;
      const v3_param_id id = pick < kNumParams ? pick : pick == 46 ? 0x00100000u : pick == 47 ? 0x00100001u : 0x7777u;
      changes.Add(id, static_cast<int32_t>(random() % (frames + 3)) - 1, value(random));
    }
    double* in[2] = {l.data(), r.data()};
    double* sc[2] = {sl.data(), sr.data()};
    double* out[2] = {outL.data(), outR.data()};
    ASSERT_EQ(host.ProcessBlock(in, out, frames, &changes, random() % 2 ? sc : nullptr), V3_OK) << "block " << block;
    for (int32_t i = 0; i < frames; ++i)
      ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << "block " << block << " frame " << i;
    if (block % 997 == 0)
    {
      ASSERT_EQ(host.SetState(host.GetState()), V3_OK);
    }
    if (block % 2503 == 0)
    {
      host.SetActive(false);
      host.SetActive(true);
    }
  }
}
