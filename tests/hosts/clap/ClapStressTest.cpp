// SPDX-License-Identifier: GPL-3.0-or-later
// A long random run as a careless host would make it: 20 000 blocks of random length, random
// parameter events (outside the ranges, NaN, infinite, unknown ids, the bypass switch) at random
// frames, 32- and 64-bit buffers, the side-chain port given or not, random tempos, flushes, state
// saves and loads and reactivations between blocks. Every output sample must stay finite; in the
// sanitizer build nothing may be reported. Most blocks are short, so that the sanitizer build
// runs it in seconds.

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "plugin/Parameters.h"
#include "tests/hosts/clap/ClapTestSupport.h"

namespace
{
constexpr int kBlocks = 20000;
constexpr uint32_t kLongestBlock = 1024;
constexpr uint32_t kShortBlock = 32;

class RandomHost
{
public:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(mRandom); }
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(mRandom); }

  double Value(clap_id id)
  {
    switch (Pick(8))
    {
      case 0:
        return std::numeric_limits<double>::quiet_NaN();
      case 1:
        return Pick(2) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
      case 2:
        return Uniform(-1e9, 1e9);
      default:
        // Mostly plausible values; "OverSampling" mostly low, as it multiplies the work.
        return id == static_cast<clap_id>(kOverSampling) ? Pick(2) : Uniform(-30.0, 2100.0);
    }
  }
  clap_id Id()
  {
    const int pick = Pick(kNumParams + 4);
    if (pick == kNumParams)
      return 0x42595053; // the bypass switch
    if (pick > kNumParams)
      return static_cast<clap_id>(kNumParams + Pick(1000)); // no such parameter
    return static_cast<clap_id>(pick);
  }
  uint32_t BlockLength()
  {
    return static_cast<uint32_t>(Pick(static_cast<int>(Chance(0.01) ? kLongestBlock : kShortBlock) + 1));
  }

private:
  std::mt19937 mRandom{20261214};
};
} // namespace

TEST(ClapStress, RandomBlocksEventsAndStateKeepTheOutputFinite)
{
  ClapModule module(std::string(TIDELARK_CLAP_PATH) + "/Tidelark.clap");
  ASSERT_NE(module.Entry(), nullptr) << module.Error();
  ClapInstance instance(*module.Entry());
  ASSERT_TRUE(instance.Activate(kRate, kLongestBlock));
  RandomHost host;
  std::vector<std::vector<double>> in64(4, std::vector<double>(kLongestBlock)), out64(2, std::vector<double>(kLongestBlock));
  std::vector<std::vector<float>> in32(4, std::vector<float>(kLongestBlock)), out32(2, std::vector<float>(kLongestBlock));
  std::vector<uint8_t> saved = instance.SaveState();
  for (int b = 0; b < kBlocks; ++b)
  {
    const uint32_t frames = host.BlockLength();
    for (size_t ch = 0; ch < in64.size(); ++ch)
    {
      for (uint32_t i = 0; i < frames; ++i)
      {
        in64[ch][i] = host.Chance(0.001) ? host.Uniform(-8.0, 8.0) : host.Uniform(-1.0, 1.0);
        in32[ch][i] = static_cast<float>(in64[ch][i]);
      }
    }
    std::vector<ClapParamEvent> events(static_cast<size_t>(host.Pick(6)));
    for (ClapParamEvent& e : events)
    {
      e.time = frames ? static_cast<uint32_t>(host.Pick(static_cast<int>(frames))) : 0;
      e.id = host.Id();
      e.value = host.Value(e.id);
    }
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& c) { return a.time < c.time; });
    const bool sideChain = host.Chance(0.5);
    if (host.Chance(0.5))
    {
      instance.Process64({in64[0].data(), in64[1].data()},
                         sideChain ? std::vector<const double*>{in64[2].data(), in64[3].data()} : std::vector<const double*>{},
                         {out64[0].data(), out64[1].data()}, frames, events,
                         host.Chance(0.05) ? host.Uniform(-10.0, 400.0) : 0.0);
      for (int ch = 0; ch < 2; ++ch)
        for (uint32_t i = 0; i < frames; ++i)
          ASSERT_TRUE(std::isfinite(out64[ch][i])) << "block " << b << " channel " << ch << " frame " << i;
    }
    else
    {
      instance.Process32({in32[0].data(), in32[1].data()},
                         sideChain ? std::vector<const float*>{in32[2].data(), in32[3].data()} : std::vector<const float*>{},
                         {out32[0].data(), out32[1].data()}, frames, events);
      for (int ch = 0; ch < 2; ++ch)
        for (uint32_t i = 0; i < frames; ++i)
          ASSERT_TRUE(std::isfinite(out32[ch][i])) << "block " << b << " channel " << ch << " frame " << i;
    }
    // Between blocks, now and then: what a host's main thread does.
    if (host.Chance(0.005))
      saved = instance.SaveState();
    if (host.Chance(0.005))
    {
      ASSERT_TRUE(instance.LoadState(saved));
    }
    if (host.Chance(0.005))
      instance.Flush({{0, host.Id(), host.Value(0)}});
    if (host.Chance(0.002))
    {
      instance.Deactivate();
      ASSERT_TRUE(instance.Activate(host.Chance(0.5) ? 44100.0 : 96000.0, kLongestBlock));
    }
  }
}
