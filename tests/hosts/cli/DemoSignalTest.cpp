// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in demo signal.

#include <cmath>
#include <gtest/gtest.h>

#include "hosts/cli/DemoSignal.h"

// Two calls must give identical stereo buffers, eight seconds at 48 kHz, peaking between 0.1 and
// 1.0.
TEST(DemoSignal, IsAStereoEightSecondPieceAt48kHzThatRepeatsExactly)
{
  const AudioBuffer a = MakeDemoSignal();
  const AudioBuffer b = MakeDemoSignal();
  EXPECT_EQ(a.channels, b.channels);
  ASSERT_EQ(a.NChannels(), 2);
  EXPECT_EQ(a.sampleRateHz, 48000);
  EXPECT_EQ(a.NFrames(), 8u * 48000u);
  double peak = 0.0;
  for (const auto& channel : a.channels)
  {
    for (const double s : channel)
      peak = std::fmax(peak, std::fabs(s));
  }
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(peak, 1.0);
  // Differing channels show the demo is truly stereo, not one signal copied.
  EXPECT_NE(a.channels[0], a.channels[1]);
}
