// The engine's block callback allocates nothing, locks nothing and writes nothing while
// blocks run with settings that change between blocks.

#include <gtest/gtest.h>

#include "tests/dsp/EngineHarness.h"
#include "tests/support/AudioPathProbe.h"

namespace {

TEST(AllocationTest, ProcessBlockNeverAllocates)
{
  using dsptest::Values;
  constexpr int kBlock = 32;
  constexpr int kBlocks = 3000;
  const dsptest::Signal in = dsptest::MakeSignal(kBlock * 64);
  // Parameter snapshots prepared up front: every setting changes between blocks.
  std::vector<dsp::BlockParams> params;
  std::vector<double> rates;
  for (int b = 0; b < kBlocks; ++b)
  {
    Values v = dsptest::DefaultValues();
    v[kPower] = b % 17 == 16 ? 0 : 1;
    v[kOverSampling] = b % 5;
    v[kLThreshold] = (b * 7) % 37;
    v[kRThreshold] = (b * 11) % 37;
    v[kLBypass] = b % 13 == 5 ? 0 : 1;
    v[kRBypass] = b % 11 == 3 ? 0 : 1;
    v[kClip] = (b * 3) % 101;
    v[kTemph] = (b * 9) % 101;
    v[kLWetSat] = v[kRDrySat] = (b * 13) % 101;
    v[kChannelLink] = (b / 7) % 2;
    v[kMidSideMode] = (b / 3) % 2;
    v[kDelta] = b % 19 == 0 ? 1 : 0;
    v[kLAutoRelease] = (b / 5) % 2;
    v[kLSyncRelease] = b % 7;
    v[kLFeedBack] = (b / 11) % 2;
    v[kLSidechainFeedbackMode] = (b / 2) % 2;
    v[kLSidechainBlend] = (b * 5) % 101;
    v[kLSidechain] = 10 + (b * 37) % 890;
    v[kInputGain] = (b % 33) - 16;
    v[kNoiseAmount] = (b % 101) / 100.0;
    params.push_back(MakeBlockParams(v.data()));
    rates.push_back(b % 400 == 399 ? 44100.0 : 48000.0);
  }
  std::vector<double> out0(kBlock), out1(kBlock);
  double* outs[2] = {out0.data(), out1.data()};
  dsp::Engine engine;
  engine.Reset(48000.0);

  for (int b = 0; b < kBlocks; ++b)
  {
    AudioPathProbe::Scope audioPath;
    const int pos = (b % 64) * kBlock;
    const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
    engine.ProcessBlock(params[b], rates[b], 90.0 + b % 50, ins, outs, kBlock);
  }
  EXPECT_EQ(AudioPathProbe::Allocations(), 0);
  EXPECT_EQ(AudioPathProbe::Locks(), 0);
  EXPECT_EQ(AudioPathProbe::Writes(), 0);
  EXPECT_TRUE(std::isfinite(out0[0]));
}

} // namespace
