// The wet stage's kernel: its curve keeps signed zeros, and an idle frame run in full leaves exactly
// what the kernel's shortcut for idle frames assumes.

#include <gtest/gtest.h>

#include "dsp/WetStage.h"
#include "tests/dsp/StageFixture.h"

namespace {

using namespace stagefixture;

TEST(WetStageTest, TheWetCurveMapsSignedZerosToThemselves)
{
  double plus = 1.0, minus = 1.0;
  dsp::WetCurve(dsp::Pair(0.0, -0.0)).Store(plus, minus);
  EXPECT_EQ(Bits(plus), Bits(0.0));
  EXPECT_EQ(Bits(minus), Bits(-0.0));
}

// An idle frame skips the sub-step loop and sets both smoothers and the sum to +0: run in full, with
// every sign of zero in the drives and smoothers, the loop gives exactly that.
TEST(WetStageTest, AnIdleFrameRunInFullLeavesPositiveZeros)
{
  for (int n : {2, 4, 8, 12, 16})
    for (int signs = 0; signs < 16; ++signs)
    {
      const auto zero = [signs](int bit) { return (signs >> bit) & 1 ? -0.0 : 0.0; };
      const dsp::BlockConstants bc = BlockFor(n);
      const dsp::StripConstants sc[2] = {StripFor(0), StripFor(1)};
      dsp::WetState st[2];
      for (dsp::WetState& s : st)
      {
        s.prevDrive = zero(1);
        s.w2 = zero(2);
        s.w3 = zero(3);
      }
      dsp::RandomState rng;
      const SampleDraws d(rng, n, 0);
      double sum[2];
      dsp::WithSubSteps(n, [&]<int N>() {
        dsp::WetKernel<N> kernel(st, bc, sc, {});
        const dsp::Pair drive(zero(0));
        ASSERT_TRUE(kernel.Idle(drive));
        kernel.SubSteps(drive, d.wet).Store(sum[0], sum[1]);
      });
      for (int s = 0; s < 2; ++s)
      {
        EXPECT_EQ(Bits(sum[s]), Bits(0.0)) << "N " << n << " signs " << signs;
        EXPECT_EQ(Bits(st[s].w2), Bits(0.0)) << "N " << n << " signs " << signs;
        EXPECT_EQ(Bits(st[s].w3), Bits(0.0)) << "N " << n << " signs " << signs;
      }
    }
}

TEST(WetStageTest, OnlyRunningLanesDecideWhetherAFrameIsIdle)
{
  const dsp::BlockConstants bc = BlockFor(2);
  const dsp::StripConstants sc[2] = {StripFor(0), StripFor(1)};
  dsp::WetState st[2];
  st[0].prevDrive = st[0].w2 = st[0].w3 = 0.0;
  st[1].prevDrive = st[1].w2 = st[1].w3 = 0.25;
  EXPECT_TRUE(dsp::WetKernel<2>(st, bc, sc, {true, false}).Idle(dsp::Pair(0.0, 0.5)));
  EXPECT_FALSE(dsp::WetKernel<2>(st, bc, sc, {}).Idle(dsp::Pair(0.0, 0.5)));
}

} // namespace
