// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's block callback allocates nothing, locks nothing and writes nothing while
// blocks run with settings that change between blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "tests/dsp/EngineHarness.h"
#include "tests/support/AudioPathProbe.h"

namespace {

TEST(AllocationTest, ProcessBlockNeverAllocates)
{
  using dsptest::BelowFullScale;
  using dsptest::Gain;
  constexpr int kBlock = 32;
  constexpr int kBlocks = 3000;
  // 64 blocks of input, reused in turn as b runs.
  const dsptest::Signal in = dsptest::MakeSignal(kBlock * 64);
  // Block snapshots prepared up front: every setting changes between blocks.
  std::vector<dsp::BlockParams> params;
  std::vector<double> rates;
  // Settings change on different periods (17, 13, 11, 7, 5 and others), so neighbouring blocks
  // differ. Every vector is filled here, before any probe scope, so its own allocations are not
  // counted.
  for (int b = 0; b < kBlocks; ++b)
  {
    dsp::BlockParams p = dsptest::DefaultSettings();
    // Powered off one block in every 17.
    p.powered = b % 17 != 16;
    p.overSampling = b % 5;
    p.strip[0].thresholdGain = BelowFullScale((b * 7) % 37);
    p.strip[1].thresholdGain = BelowFullScale((b * 11) % 37);
    p.strip[0].runs = b % 13 != 5;
    p.strip[1].runs = b % 11 != 3;
    p.clipAmount = ((b * 3) % 101) / 100.0;
    p.temphAmount = ((b * 9) % 101) / 100.0;
    p.strip[0].wetSat = p.strip[1].drySat = ((b * 13) % 101) / 100.0;
    p.linked = (b / 7) % 2 == 0;
    p.midSide = (b / 3) % 2 == 1;
    p.delta = b % 19 == 0;
    p.strip[0].autoRelease = (b / 5) % 2 == 1;
    // No sync on every seventh block; otherwise one of the first six entries of kNoteBeats.
    p.strip[0].syncReleaseBeats = b % 7 == 0 ? std::nullopt : std::optional<double>(dsptest::kNoteBeats[b % 7 - 1]);
    p.strip[0].feedForward = (b / 11) % 2 == 1;
    p.strip[0].filterBeforeDetector = (b / 2) % 2 == 1;
    p.strip[0].sidechainBlend = ((b * 5) % 101) / 100.0;
    // Ranges over 10 to 899 Hz.
    p.strip[0].sidechainHz = 10 + (b * 37) % 890;
    p.inputGain = Gain((b % 33) - 16);
    const double noise = (b % 101) / 100.0;
    p.noiseAmountSquared = noise * noise;
    params.push_back(p);
    // 44100 Hz on blocks 399, 799 and so on, so the engine meets a rate other than the 48000 it
    // was reset with.
    rates.push_back(b % 400 == 399 ? 44100.0 : 48000.0);
  }
  std::vector<double> out0(kBlock), out1(kBlock);
  double* outs[2] = {out0.data(), out1.data()};
  dsp::Engine engine;
  engine.Reset(48000.0);

  for (int b = 0; b < kBlocks; ++b)
  {
    // A fresh probe scope for each iteration, around the ProcessBlock call; the counters checked
    // below are the probe's.
    AudioPathProbe::Scope audioPath;
    // Reads 64 distinct 32-sample windows of the input, then wraps.
    const int pos = (b % 64) * kBlock;
    const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
    engine.ProcessBlock(params[b], rates[b], 90.0 + b % 50, ins, outs, kBlock);
  }
  EXPECT_EQ(AudioPathProbe::Allocations(), 0);
  EXPECT_EQ(AudioPathProbe::Locks(), 0);
  EXPECT_EQ(AudioPathProbe::Writes(), 0);
  // After 3000 blocks the output must still be a finite number.
  EXPECT_TRUE(std::isfinite(out0[0]));
}

} // namespace
