// SPDX-License-Identifier: GPL-3.0-or-later
// The output clipper's hard path: a call that leaves the clipper's state as it was is repeated by
// every further call with the same input, which lets a frame copy the rest of its sub-steps.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/Clipper.h"
#include "tests/dsp/StageFixture.h"

namespace {

using namespace stagefixture;

TEST(ClipperTest, ACallThatKeepsTheStateIsRepeatedByTheNextOne)
{
  const std::vector<double> inputs = {0.0, -0.0, 1e-7, 0.3, -0.9, 1.0, 1.2, -4.0, 100.0};
  int kept = 0;
  for (double previous : inputs)
    for (double x : inputs)
    {
      dsp::hardclip::State st;
      dsp::hardclip::AntialiasedHardClip(st, previous);
      for (int call = 0; call < 4; ++call)
      {
        const dsp::hardclip::State before = st;
        const double result = dsp::hardclip::AntialiasedHardClip(st, x);
        if (!dsp::hardclip::SameState(before, st))
          continue;
        ++kept;
        const double again = dsp::hardclip::AntialiasedHardClip(st, x);
        ASSERT_EQ(Bits(again), Bits(result)) << previous << " then " << x << ", call " << call;
        ASSERT_TRUE(dsp::hardclip::SameState(before, st)) << previous << " then " << x;
        break;
      }
    }
  // The table reaches the shortcut: a held input settles the state within a few calls.
  EXPECT_GT(kept, static_cast<int>(inputs.size()));
}

// A frame's sub-steps with the shortcut against every call made.
TEST(ClipperTest, SubStepsGiveTheBitsOfEveryCallMade)
{
  for (int n : {2, 4, 8, 12, 16})
    for (double x : {0.0, 0.4, -1.5, 3.0})
    {
      dsp::hardclip::State fast, full;
      dsp::hardclip::AntialiasedHardClip(fast, 0.1);
      full = fast;
      double out[dsp::kMaxSubSteps][2] = {};
      dsp::hardclip::SubSteps(fast, x, n, out, 1);
      for (int k = 0; k < n; ++k)
        ASSERT_EQ(Bits(out[k][1]), Bits(dsp::hardclip::AntialiasedHardClip(full, x))) << n << " " << x << " " << k;
      EXPECT_TRUE(dsp::hardclip::SameState(fast, full)) << n << " " << x;
    }
}

} // namespace
