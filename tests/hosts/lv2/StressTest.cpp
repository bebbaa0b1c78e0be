// SPDX-License-Identifier: GPL-3.0-or-later
// A long random run as a careless host would make it: 20 000 blocks of random length up to
// 4096 frames, random control values (outside the ranges and NaN too), random tempos and
// random state restores between blocks. Every output sample must stay finite; in the
// sanitizer build nothing may be reported. Most blocks are short so that the sanitizer
// build runs it in tens of seconds; every length up to 4096 still occurs.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/Parameters.h"
#include "tests/hosts/lv2/LilvHost.h"

namespace
{
constexpr int kBlocks = 20000;
constexpr uint32_t kLongestBlock = 4096;
constexpr uint32_t kShortBlock = 16;
constexpr double kLongBlockShare = 0.01; // of blocks drawn from 0..4096, the others from 0..16
constexpr int kChangesPerBlock = 3;
constexpr double kRestoreShare = 0.01;
constexpr double kTempoShare = 0.02;

class RandomHost
{
public:
  float ControlValue(int port)
  {
    switch (Pick(6))
    {
      case 0:
        return std::numeric_limits<float>::quiet_NaN();
      case 1:
        return Pick(2) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      case 2:
        return Uniform(-1e6, 1e6);
      default:
        // Mostly plausible values; "OverSampling" mostly low, as it multiplies the work.
        return port == kOverSampling ? static_cast<float>(Pick(2)) : Uniform(-30.0, 2100.0);
    }
  }
  uint32_t BlockLength()
  {
    const bool isLong = std::bernoulli_distribution(kLongBlockShare)(mRandom);
    return static_cast<uint32_t>(Pick(static_cast<int>(isLong ? kLongestBlock : kShortBlock) + 1));
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(mRandom); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }
  float Uniform(double lo, double hi) { return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(mRandom)); }
  std::vector<uint8_t> Bytes(size_t n)
  {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
      b = static_cast<uint8_t>(Pick(256));
    return bytes;
  }

private:
  std::mt19937 mRandom{20260214};
};
} // namespace

TEST(LV2Stress, RandomBlocksControlsTemposAndRestoresKeepEverySampleFinite)
{
  RandomHost random;
  LV2TestInstance host;
  std::vector<std::vector<float>> in(4, std::vector<float>(kLongestBlock));
  for (auto& channel : in)
  {
    for (float& s : channel)
      s = random.Uniform(-1.0, 1.0);
  }
  in[0][100] = 1e30f; // absurd samples, read as silence by the engine
  in[3][7] = -1e30f;
  std::vector<float> outL(kLongestBlock), outR(kLongestBlock);
  std::vector<std::vector<uint8_t>> saved = {host.SaveState()};

  for (int block = 0; block < kBlocks; ++block)
  {
    for (int k = 0; k < kChangesPerBlock; ++k)
    {
      const int port = random.Pick(kNumParams + 1); // the parameters and the enable switch
      host.Control(port) = random.ControlValue(port);
    }
    if (random.Chance(kTempoShare))
      host.QueueTempo(random.Pick(4) == 0 ? std::nan("") : random.Uniform(-100.0, 2000.0), random.Pick(5000));
    if (random.Chance(kRestoreShare))
    {
      switch (random.Pick(3))
      {
        case 0:
          host.RestoreState(saved[static_cast<size_t>(random.Pick(static_cast<int>(saved.size())))]);
          break;
        case 1:
          host.RestoreState(random.Bytes(368)); // any bit pattern, NaN and infinities included
          break;
        default:
          host.TryRestoreState(random.Bytes(static_cast<size_t>(random.Pick(400)))); // refused unless 368
          break;
      }
    }
    if (random.Chance(kRestoreShare))
      saved.push_back(host.SaveState());

    const uint32_t n = random.BlockLength();
    const uint32_t offset = random.Pick(2) ? 0 : kLongestBlock - n;
    const bool withKey = random.Pick(2) == 0;
    host.Run(in[0].data() + offset, in[1].data() + offset, withKey ? in[2].data() + offset : nullptr,
             withKey ? in[3].data() + offset : nullptr, outL.data(), outR.data(), n);
    for (uint32_t i = 0; i < n; ++i)
      ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << "block " << block << " frame " << i;
    ASSERT_TRUE(std::isfinite(host.Control(LV2TestPorts::kGrL)) && std::isfinite(host.Control(LV2TestPorts::kGrR)));
  }
}
