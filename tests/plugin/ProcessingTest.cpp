// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's block against the engine driven directly, block by block, with a snapshot made
// from the current values for every block: whatever changes between two blocks (a value set with
// or without its coupling, the oversampling, the tempo, the sample rate, a reset), the plug-in's
// output and meters from the next block on are bit for bit the engine's.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "dsp/Engine.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"
#include "tests/support/TestSignal.h"

namespace
{
constexpr double kRate = 48000.0;

// What happens before a block, to the plug-in (plug) and to the directly driven engine (engine,
// rate: the rate it is driven at from now on).
struct Event
{
  const char* what;
  std::function<void(Tidelark& plug, dsp::Engine& engine, double& rate)> apply;
};

void SetAndAnnounce(Tidelark& plug, int param, double value)
{
  plug.GetParam(param)->Set(value);
  plug.OnParamChange(param, kHost);
}

const std::vector<Event>& Events()
{
  static const std::vector<Event> events = {
    {"nothing", [](Tidelark&, dsp::Engine&, double&) {}},
    {"threshold through the coupling", [](Tidelark& p, dsp::Engine&, double&) { SetAndAnnounce(p, kLThreshold, 24); }},
    {"the same value again", [](Tidelark& p, dsp::Engine&, double&) { SetAndAnnounce(p, kLThreshold, 24); }},
    {"a direct set", [](Tidelark& p, dsp::Engine&, double&) { p.SetParamDirect(kRWetSat, 40); }},
    {"a gain to -0", [](Tidelark& p, dsp::Engine&, double&) { p.SetParamDirect(kOutputGain, -0.0); }},
    {"oversampling", [](Tidelark& p, dsp::Engine&, double&) { SetAndAnnounce(p, kOverSampling, 2); }},
    {"oversampling announced unchanged", [](Tidelark& p, dsp::Engine& e, double&) {
       p.OnParamChange(kOverSampling, kHost);
       e.RequestRecalc();
     }},
    {"synchronised auto release",
     [](Tidelark& p, dsp::Engine&, double&) {
       SetAndAnnounce(p, kLAutoRelease, 1);
       SetAndAnnounce(p, kLSyncRelease, 3);
     }},
    {"tempo", [](Tidelark& p, dsp::Engine&, double&) { p.SetTimeInfo({97.0}); }},
    {"feedback detectors (a chunk per frame)", [](Tidelark& p, dsp::Engine&, double&) { SetAndAnnounce(p, kLSidechainFeedbackMode, 1); }},
    {"sample rate without a reset", [](Tidelark& p, dsp::Engine&, double& rate) {
       rate = 44100.0;
       p.SetSampleRate(rate);
     }},
    {"reset at the same rate", [](Tidelark& p, dsp::Engine& e, double& rate) {
       p.OnReset();
       e.Reset(rate);
     }},
    {"power off", [](Tidelark& p, dsp::Engine&, double&) { SetAndAnnounce(p, kPower, 0); }},
    {"power on, unlinked, mid/side", [](Tidelark& p, dsp::Engine&, double&) {
       SetAndAnnounce(p, kPower, 1);
       SetAndAnnounce(p, kChannelLink, 1);
       SetAndAnnounce(p, kMidSideMode, 1);
     }},
    {"sample rate with a reset", [](Tidelark& p, dsp::Engine& e, double& rate) {
       rate = 96000.0;
       p.SetSampleRate(rate);
       p.OnReset();
       e.Reset(rate);
     }},
  };
  return events;
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

TEST(Processing, EveryBlockIsTheEnginesBlockWithTheValuesOfThatMoment)
{
  const testsignal::Signal in = testsignal::MakeSignal(20000, kRate, 0.8);
  Tidelark plug;
  plug.SetBlockSize(512);
  plug.SetSampleRate(kRate);
  plug.OnReset();
  dsp::Engine engine;
  engine.Reset(kRate);
  double rate = kRate;

  constexpr int kBlocks[] = {1, 37, 512, 1, 1, 64, 3};
  std::vector<double> plugOut[2], engineOut[2];
  int pos = 0;
  int b = 0;
  // Each event comes before three blocks in a row, so that a block after the change and blocks
  // with nothing changed both run after every event.
  for (const Event& event : Events())
  {
    SCOPED_TRACE(event.what);
    event.apply(plug, engine, rate);
    for (int k = 0; k < 3; ++k, ++b)
    {
      const int n = kBlocks[b % std::size(kBlocks)];
      ASSERT_LE(pos + n, in.frames);
      for (auto* out : {plugOut, engineOut})
      {
        out[0].assign(static_cast<size_t>(n), 0.0);
        out[1].assign(static_cast<size_t>(n), 0.0);
      }
      const double* mainIn[] = {in.ch[0].data() + pos, in.ch[1].data() + pos};
      const double* keyIn[] = {in.ch[2].data() + pos, in.ch[3].data() + pos};
      double* plugOuts[] = {plugOut[0].data(), plugOut[1].data()};
      plug.ProcessBuses(mainIn, 2, keyIn, 2, plugOuts, 2, n);

      std::array<double, kNumParams> values;
      for (int i = 0; i < kNumParams; ++i)
        values[i] = plug.Value(i);
      const double* ins[] = {mainIn[0], mainIn[1], keyIn[0], keyIn[1]};
      double* engineOuts[] = {engineOut[0].data(), engineOut[1].data()};
      engine.ProcessBlock(MakeBlockParams(values.data()), rate, plug.GetTempo(), ins, engineOuts, n);

      for (int ch = 0; ch < 2; ++ch)
      {
        for (int i = 0; i < n; ++i)
          ASSERT_TRUE(SameBits(plugOut[ch][i], engineOut[ch][i])) << "block " << b << " channel " << ch << " frame " << i;
      }
      for (int s = 0; s < 2; ++s)
      {
        ASSERT_TRUE(SameBits(plug.GetEngine().GainReductionDb(s), engine.GainReductionDb(s))) << "block " << b;
        ASSERT_TRUE(SameBits(plug.GetEngine().GainReductionNorm(s), engine.GainReductionNorm(s))) << "block " << b;
      }
      pos += n;
    }
  }
}
} // namespace
