// SPDX-License-Identifier: GPL-3.0-or-later
// The stages' one state form: a kept state's register copy holds every bit of it, lane for lane, and a
// store writes back exactly the lanes that ran.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/LaneState.h"

namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A state shaped like the stages': single values around nested biquad states.
template <class L>
struct SampleStateOf
{
  L first = kFirst;
  dsp::BiquadStateOf<L> filter[2];
  L last = 0.0;

  static constexpr double kFirst = 0.75;
};

constexpr std::size_t kValues = sizeof(SampleStateOf<dsp::LanePair>) / sizeof(dsp::LanePair);
using Kept = std::array<dsp::LanePair, kValues>;

// Each value of a kept state with its own lane bits: signed zeros, subnormals, infinities, NaN.
SampleStateOf<dsp::LanePair> StateFrom(std::uint64_t salt)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double edges[] = {-0.0, 0.0, 5e-324, -DBL_MIN, 1.5, -1e300, inf, -inf, std::nan("")};
  constexpr std::size_t kEdges = sizeof edges / sizeof edges[0];
  Kept kept;
  for (std::size_t i = 0; i < kValues; ++i)
    kept[i] = dsp::LanePair(edges[(i + salt) % kEdges], edges[(3 * i + salt + 1) % kEdges]);
  return std::bit_cast<SampleStateOf<dsp::LanePair>>(kept);
}

TEST(LaneStateTest, ACopyHoldsEveryBitAndAStoreWritesExactlyTheLanesThatRan)
{
  static_assert(kValues == 6);
  const SampleStateOf<dsp::LanePair> before = StateFrom(0);
  const SampleStateOf<dsp::LanePair> after = StateFrom(4);
  const Kept beforeValues = std::bit_cast<Kept>(before);
  const Kept afterValues = std::bit_cast<Kept>(after);

  const SampleStateOf<dsp::Pair> copy = dsp::LoadState(before);
  const auto copied = std::bit_cast<std::array<dsp::Pair, kValues>>(copy);
  for (std::size_t i = 0; i < kValues; ++i)
  {
    EXPECT_EQ(Bits(copied[i].Lane0()), Bits(beforeValues[i].v[0])) << "value " << i;
    EXPECT_EQ(Bits(copied[i].Lane1()), Bits(beforeValues[i].v[1])) << "value " << i;
  }

  const dsp::LaneMask masks[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const dsp::LaneMask& runs : masks)
  {
    SampleStateOf<dsp::LanePair> kept = before;
    dsp::StoreState(dsp::LoadState(after), kept, runs);
    const Kept stored = std::bit_cast<Kept>(kept);
    for (std::size_t i = 0; i < kValues; ++i)
      for (int s = 0; s < 2; ++s)
        EXPECT_EQ(Bits(stored[i].v[s]), Bits((runs[s] ? afterValues : beforeValues)[i].v[s]))
          << "value " << i << " lane " << s << " runs " << runs.lane0 << runs.lane1;
  }
}

} // namespace
