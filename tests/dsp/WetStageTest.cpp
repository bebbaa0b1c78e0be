// SPDX-License-Identifier: GPL-3.0-or-later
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
  for (int os = 0; os < 5; ++os)
    for (int signs = 0; signs < 16; ++signs)
    {
      const auto zero = [signs](int bit) { return (signs >> bit) & 1 ? -0.0 : 0.0; };
      const StageSetup t(os, kPositions[0]);
      dsp::WetState st;
      st.prevDrive = zero(1);
      st.w2 = zero(2);
      st.w3 = zero(3);
      dsp::RandomState rng;
      const SampleDraws d(rng, t.n, 0);
      double sum[2];
      dsp::WithSubSteps(t.n, [&]<int N>() {
        const dsp::WetKernel<N> kernel(t.wet, t.bc, {});
        dsp::WetStateOf<dsp::Pair> copy = dsp::LoadState(st);
        const dsp::Pair drive(zero(0));
        ASSERT_TRUE(kernel.Idle(copy, drive));
        kernel.SubSteps(copy, drive, d.wet).Store(sum[0], sum[1]);
        dsp::StoreState(copy, st, {});
      });
      for (int s = 0; s < 2; ++s)
      {
        EXPECT_EQ(Bits(sum[s]), Bits(0.0)) << "N " << t.n << " signs " << signs;
        EXPECT_EQ(Bits(st.w2.v[s]), Bits(0.0)) << "N " << t.n << " signs " << signs;
        EXPECT_EQ(Bits(st.w3.v[s]), Bits(0.0)) << "N " << t.n << " signs " << signs;
      }
    }
}

TEST(WetStageTest, OnlyRunningLanesDecideWhetherAFrameIsIdle)
{
  const StageSetup t(0, kPositions[0]);
  dsp::WetState st;
  st.prevDrive = st.w2 = st.w3 = {0.0, 0.25};
  const dsp::WetStateOf<dsp::Pair> copy = dsp::LoadState(st);
  EXPECT_TRUE(dsp::WetKernel<2>(t.wet, t.bc, {true, false}).Idle(copy, dsp::Pair(0.0, 0.5)));
  EXPECT_FALSE(dsp::WetKernel<2>(t.wet, t.bc, {}).Idle(copy, dsp::Pair(0.0, 0.5)));
}

} // namespace
