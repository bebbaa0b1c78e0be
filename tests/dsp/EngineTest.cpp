// Behaviour of the whole engine: pass-through modes, routing, determinism,
// filter redesign, mends of the audio path and block-split invariance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "dsp/BlockParams.h"
#include "dsp/FilterBank.h"
#include "tests/dsp/EngineHarness.h"

namespace {

using dsptest::DefaultValues;
using dsptest::MakeSignal;
using dsptest::Output;
using dsptest::Render;
using dsptest::RenderFresh;
using dsptest::SameBits;
using dsptest::SetBothStrips;
using dsptest::Signal;
using dsptest::Values;

constexpr double kRate = 48000.0;

double Peak(const std::vector<double>& v, std::size_t from = 0)
{
  double p = 0.0;
  for (std::size_t i = from; i < v.size(); ++i)
    p = std::max(p, std::fabs(v[i]));
  return p;
}

double Rms(const std::vector<double>& v, std::size_t from, std::size_t to)
{
  double s = 0.0;
  for (std::size_t i = from; i < to; ++i)
    s += v[i] * v[i];
  return std::sqrt(s / static_cast<double>(to - from));
}

bool AllFinite(const Output& o)
{
  for (const auto& c : o.ch)
    for (double v : c)
      if (!std::isfinite(v))
        return false;
  return true;
}

struct NamedValues
{
  std::string name;
  Values values;
};

// A few settings spanning the engine's modes.
std::vector<NamedValues> ModeSettings()
{
  std::vector<NamedValues> rows;
  rows.push_back({"defaults", DefaultValues()});
  rows.push_back({"all stages, OverSampling 2", dsptest::AllStagesValues(2)});
  Values v = dsptest::AllStagesValues(4);
  v[kChannelLink] = 1;
  v[kMidSideMode] = 0;
  v[kDelta] = 1;
  v[kNoiseAmount] = 1.0;
  v[kLAutoRelease] = 1;
  v[kLSyncRelease] = 4;
  v[kRFeedBack] = 0;
  v[kRSidechainFeedbackMode] = 1;
  v[kRSidechainBlend] = 50;
  rows.push_back({"dual mono, delta, OverSampling 4", v});
  return rows;
}

TEST(EngineTest, PowerOffReturnsTheInputBitForBit)
{
  Signal in = MakeSignal(4096);
  in.ch[0][100] = std::numeric_limits<double>::quiet_NaN();
  in.ch[1][200] = -std::numeric_limits<double>::infinity();
  in.ch[0][300] = 1e-310;
  in.ch[1][301] = -0.0;
  for (const NamedValues& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    dsp::Engine engine;
    engine.Reset(kRate);
    Render(engine, row.values, MakeSignal(2048, kRate, 0.8, 7), {512});  // run powered first
    Values off = row.values;
    off[kPower] = 0;
    const Output out = Render(engine, off, in, {512, 100});
    EXPECT_TRUE(SameBits(out.ch[0], in.ch[0]));
    EXPECT_TRUE(SameBits(out.ch[1], in.ch[1]));
  }
}

TEST(EngineTest, BypassedStripsPassTheInput)
{
  const Signal in = MakeSignal(4096);
  for (int os = 0; os <= 4; ++os)
  {
    SCOPED_TRACE(os);
    Values v = dsptest::AllStagesValues(os);
    v[kLBypass] = 0;
    v[kRBypass] = 0;
    v[kClip] = 0;
    v[kInputGain] = 9;
    // Plain stereo: exactly the input.
    v[kMidSideMode] = 0;
    Output out = RenderFresh(v, in);
    EXPECT_TRUE(SameBits(out.ch[0], in.ch[0]));
    EXPECT_TRUE(SameBits(out.ch[1], in.ch[1]));
    // Mid/side: mid + side / 2 and mid - side / 2 return the input up to rounding and offsets.
    v[kMidSideMode] = 1;
    out = RenderFresh(v, in);
    for (int i = 0; i < in.frames; ++i)
    {
      ASSERT_NEAR(out.ch[0][i], in.ch[0][i], 1e-14) << i;
      ASSERT_NEAR(out.ch[1][i], in.ch[1][i], 1e-14) << i;
    }
  }
}

TEST(EngineTest, DeltaOutputsTheDifferenceToTheInputLimitedToFullScale)
{
  Signal in = MakeSignal(2048, kRate, 1.5);
  for (double outputDb : {0.0, 6.0, -16.0, 16.0})
  {
    SCOPED_TRACE(outputDb);
    Values v = DefaultValues();
    v[kLBypass] = 0;
    v[kRBypass] = 0;
    v[kDelta] = 1;
    v[kOutputGain] = outputDb;
    const Output out = RenderFresh(v, in);
    const double og = std::exp(outputDb * dsp::kDbToGain);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < in.frames; ++i)
      {
        const double d = og * in.ch[j][i] - in.ch[j][i];
        ASSERT_EQ(out.ch[j][i], d < -1.0 ? -1.0 : (1.0 < d ? 1.0 : d)) << j << " " << i;
      }
  }
}

TEST(EngineTest, UnlinkedStripsIgnoreRightParametersButTheBypass)
{
  const Signal in = MakeSignal(3000);
  Values base = dsptest::AllStagesValues(1);
  base[kLSidechainBlend] = 40;
  const Output reference = RenderFresh(base, in);
  const std::pair<int, double> changes[] = {
    {kRWetGain, 7},        {kRDryGain, -3},      {kRThreshold, 12},         {kRSidechainFeedbackMode, 1},
    {kRAttack, 0.5},       {kRRelease, 60},      {kRSidechain, 800},        {kRWetSat, 5},
    {kRDrySat, 0},         {kRFeedBack, 0},      {kRAutoRelease, 1},        {kRSyncRelease, 6},
    {kRSidechainInput, 1}, {kRSidechainBlend, 100},
  };
  for (const auto& [index, value] : changes)
  {
    SCOPED_TRACE(index);
    Values v = base;
    v[index] = value;
    EXPECT_TRUE(SameBits(RenderFresh(v, in), reference));
  }
  Values bypassed = base;
  bypassed[kRBypass] = 0;
  EXPECT_FALSE(SameBits(RenderFresh(bypassed, in), reference));
}

TEST(EngineTest, ClipperKeepsTheOutputWithinFullScale)
{
  const Signal in = MakeSignal(2048, kRate, 2.0);
  for (double clip : {2.0, 50.0, 100.0})
    for (int os = 0; os <= 4; ++os)
    {
      SCOPED_TRACE("clip " + std::to_string(clip) + " OverSampling " + std::to_string(os));
      Values v = dsptest::AllStagesValues(os);
      v[kClip] = clip;
      v[kInputGain] = 16;
      v[kLWetGain] = 8;
      v[kRWetGain] = 8;
      const Output out = RenderFresh(v, in);
      EXPECT_LE(Peak(out.ch[0]), 1.0);
      EXPECT_LE(Peak(out.ch[1]), 1.0);
      EXPECT_GT(Peak(out.ch[0]), 0.5);
    }
}

TEST(EngineTest, FreshInstancesRenderIdentically)
{
  const Signal in = MakeSignal(4096);
  for (const NamedValues& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    const Output a = RenderFresh(row.values, in);
    const Output b = RenderFresh(row.values, in);
    EXPECT_TRUE(SameBits(a, b));
    EXPECT_TRUE(AllFinite(a));
  }
}

TEST(EngineTest, FiltersAreRedesignedAfterResetRateChangeAndOverSamplingChange)
{
  dsp::Engine engine;
  double silence[4][1] = {};
  const double* ins[4] = {silence[0], silence[1], silence[2], silence[3]};
  double out[2][1];
  double* outs[2] = {out[0], out[1]};
  Values v = DefaultValues();
  v[kLSidechain] = 150;
  v[kRSidechain] = 400;
  auto block = [&](double rate) { engine.ProcessBlock(MakeBlockParams(v.data()), rate, 120.0, ins, outs, 0); };
  auto expectBank = [&](float rate, int subSteps) {
    dsp::FilterBank expected;
    expected.Redesign(rate, subSteps);
    for (int s : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 20})
    {
      SCOPED_TRACE(s);
      EXPECT_EQ(engine.Filters().slot[s].b0, expected.slot[s].b0);
      EXPECT_EQ(engine.Filters().slot[s].a1, expected.slot[s].a1);
    }
    EXPECT_EQ(engine.SubSteps(), subSteps);
    EXPECT_EQ(engine.SlowCoefficient(), 2.0 / static_cast<double>(rate * 1200.0f));
  };

  engine.Reset(44100.0);
  EXPECT_EQ(engine.SlowCoefficient(), 0.0);
  block(44100.0);  // a 0-frame block still runs the setup
  expectBank(44100.0f, 2);

  block(48000.0);  // rate change without a reset
  expectBank(48000.0f, 2);

  engine.Reset(48000.0);
  EXPECT_EQ(engine.SlowCoefficient(), 0.0);
  block(48000.0);
  expectBank(48000.0f, 2);

  v[kOverSampling] = 4;
  block(48000.0);
  expectBank(48000.0f, 16);

  // Side-chain slots every block: strip 1 follows "L Sidechain" unless the strips are independent.
  dsp::FilterBank sidechain;
  sidechain.DesignSidechain(0, 150.0, 48000.0f);
  sidechain.DesignSidechain(1, 400.0, 48000.0f);
  EXPECT_EQ(engine.Filters().slot[1].b0, sidechain.slot[0].b0);
  v[kChannelLink] = 1;
  block(48000.0);
  EXPECT_EQ(engine.Filters().slot[1].b0, sidechain.slot[1].b0);
}

TEST(EngineTest, ZeroFrameBlockChangesNoAudioState)
{
  const Signal a = MakeSignal(2000, kRate, 0.8, 3);
  const Signal b = MakeSignal(2000, kRate, 0.8, 4);
  const Values v = dsptest::AllStagesValues(3);
  dsp::Engine with;
  dsp::Engine without;
  with.Reset(kRate);
  without.Reset(kRate);
  Render(with, v, a, {256});
  Render(without, v, a, {256});
  double sentinel[2] = {42.0, 42.0};
  double* outs[2] = {&sentinel[0], &sentinel[1]};
  const double* ins[4] = {a.ch[0].data(), a.ch[1].data(), a.ch[2].data(), a.ch[3].data()};
  with.ProcessBlock(MakeBlockParams(v.data()), kRate, 120.0, ins, outs, 0);
  EXPECT_EQ(sentinel[0], 42.0);
  EXPECT_EQ(sentinel[1], 42.0);
  EXPECT_TRUE(SameBits(Render(with, v, b, {256}), Render(without, v, b, {256})));
}

TEST(EngineTest, SyncReleaseActsOnlyWithAutoReleaseAndANoteValue)
{
  // Loud burst, then a quiet tail where the release shows.
  Signal in = MakeSignal(24000, kRate, 0.9);
  for (int i = 9600; i < in.frames; ++i)
  {
    in.ch[0][i] *= 0.05;
    in.ch[1][i] *= 0.05;
  }
  auto render = [&](int autoRelease, int sync, double tempo) {
    Values v = DefaultValues();
    v[kLThreshold] = 30;
    v[kLAutoRelease] = autoRelease;
    v[kLSyncRelease] = sync;
    return RenderFresh(v, in, kRate, tempo);
  };
  struct Row
  {
    const char* name;
    int autoRelease, syncA, syncB;
    double tempoA, tempoB;
    bool same;
  };
  const Row rows[] = {
    {"auto release off: note value ignored", 0, 0, 3, 120, 120, true},
    {"auto release off: tempo ignored", 0, 3, 3, 60, 180, true},
    {"BUS: tempo ignored", 1, 0, 0, 60, 180, true},
    {"note value replaces BUS", 1, 0, 3, 120, 120, false},
    {"tempo changes a note value", 1, 3, 3, 60, 180, false},
    {"host tempo 0 reads as 1", 1, 2, 2, 0, 1, true},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SameBits(render(r.autoRelease, r.syncA, r.tempoA), render(r.autoRelease, r.syncB, r.tempoB)), r.same);
  }
  // A short note value releases faster than a whole bar, so the quiet tail comes back louder.
  const Output fast = render(1, 6, 120);
  const Output slow = render(1, 1, 120);
  EXPECT_GT(Rms(fast.ch[0], 12000, 24000), Rms(slow.ch[0], 12000, 24000));
}

// A restarted envelope must not overshoot into negative or infinite gains.
TEST(EngineTest, GainStaysWithinUnityAfterInterruptionsOfHeavyCompression)
{
  const Signal in = MakeSignal(24000, kRate, 1.0);
  enum EInterruption { kReset, kStripBypass, kPowerOff };
  for (EInterruption kind : {kReset, kStripBypass, kPowerOff})
  {
    SCOPED_TRACE(static_cast<int>(kind));
    Values v = DefaultValues();
    v[kLThreshold] = 36;
    v[kRThreshold] = 36;
    v[kInputGain] = 12;
    v[kChannelLink] = 1;
    dsp::Engine engine;
    engine.Reset(kRate);
    Output out;
    out.ch[0].resize(in.frames);
    out.ch[1].resize(in.frames);
    const dsp::BlockParams on = MakeBlockParams(v.data());
    Values interrupted = v;
    if (kind == kStripBypass)
      interrupted[kLBypass] = interrupted[kRBypass] = 0;
    if (kind == kPowerOff)
      interrupted[kPower] = 0;
    const dsp::BlockParams off = MakeBlockParams(interrupted.data());
    for (int pos = 0, b = 0; pos < in.frames; pos += 480, ++b)
    {
      const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
      double* outs[2] = {&out.ch[0][pos], &out.ch[1][pos]};
      if (b % 10 == 9 && kind == kReset)
        engine.Reset(kRate);
      engine.ProcessBlock(b % 10 == 9 && kind != kReset ? off : on, kRate, 120.0, ins, outs, 480);
    }
    const double inputGain = std::exp(12 * dsp::kDbToGain);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < in.frames; ++i)
      {
        if ((i / 480) % 10 == 9 && kind != kReset)
          continue;
        ASSERT_TRUE(std::isfinite(out.ch[j][i])) << j << " " << i;
        ASSERT_LE(std::fabs(out.ch[j][i]), std::fabs(in.ch[j][i]) * inputGain * 1.001 + 1e-6) << j << " " << i;
      }
  }
}

TEST(EngineTest, MeterShowsReductionAboveFullScale)
{
  const Signal in = MakeSignal(9600, kRate, 1.0);
  Values v = DefaultValues();
  v[kInputGain] = 16;
  v[kLThreshold] = 30;
  dsp::Engine engine;
  engine.Reset(kRate);
  Render(engine, v, in, {512});
  EXPECT_LT(engine.GainReductionDb(0), -1.0);
  EXPECT_GT(engine.GainReductionNorm(0), 0.2);
  // Unlinked strips: both readouts show strip 0's reduction.
  EXPECT_EQ(engine.GainReductionDb(1), engine.GainReductionDb(0));
}

TEST(EngineTest, NonFiniteInputSamplesDoNotPoisonTheState)
{
  Signal in = MakeSignal(4800);
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (int i = 0; i < 30; ++i)
    for (int c = 0; c < 4; ++c)
      in.ch[c][100 + 37 * i + c] = bad[(i + c) % 3];
  for (const NamedValues& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    Values v = row.values;
    v[kDelta] = 0;  // the difference to a non-finite input is not finite
    v[kLSidechainBlend] = 100;
    v[kLSidechainInput] = 2;
    EXPECT_TRUE(AllFinite(RenderFresh(v, in)));
  }
}

TEST(EngineTest, UnlinkedRightStripCompressesWhileTheLeftStripIsBypassed)
{
  Signal in = MakeSignal(48000, kRate, 1.0);
  for (int i = 24000; i < in.frames; ++i)
    in.ch[0][i] = in.ch[1][i] = 0.0;
  Values v = DefaultValues();
  v[kLThreshold] = 30;
  v[kLBypass] = 0;
  dsp::Engine engine;
  engine.Reset(kRate);
  Signal loud = in;
  loud.frames = 24000;
  for (auto& c : loud.ch)
    c.resize(24000);
  const Output out = Render(engine, v, loud, {512});
  EXPECT_TRUE(SameBits(out.ch[0], loud.ch[0]));
  EXPECT_LT(Rms(out.ch[1], 12000, 24000), 0.8 * Rms(loud.ch[1], 12000, 24000));
  const double loudDb = engine.GainReductionDb(1);
  EXPECT_LT(loudDb, -1.0);
  // Silence afterwards: the right meter follows back toward 0 dB instead of freezing.
  Signal quiet = in;
  for (auto& c : quiet.ch)
    c.erase(c.begin(), c.begin() + 24000);
  quiet.frames = 24000;
  Render(engine, v, quiet, {512});
  EXPECT_GT(engine.GainReductionDb(1), 0.5 * loudDb);
}

TEST(EngineTest, UnusableSampleRatePassesTheInputAndKeepsTheState)
{
  const Signal first = MakeSignal(2048, kRate, 0.8, 5);
  const Signal probe = MakeSignal(1024, kRate, 0.8, 6);
  const Signal later = MakeSignal(2048, kRate, 0.8, 7);
  const Values v = dsptest::AllStagesValues(2);
  dsp::Engine a;
  dsp::Engine b;
  a.Reset(kRate);
  b.Reset(kRate);
  Render(a, v, first, {512});
  Render(b, v, first, {512});
  for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      1.0, 2499.0, std::nextafter(dsp::kMinSampleRateHz, 0.0)})
  {
    SCOPED_TRACE(rate);
    const Output passed = Render(a, v, probe, {512}, rate);
    EXPECT_TRUE(SameBits(passed.ch[0], probe.ch[0]));
    EXPECT_TRUE(SameBits(passed.ch[1], probe.ch[1]));
  }
  EXPECT_TRUE(SameBits(Render(a, v, later, {512}), Render(b, v, later, {512})));

  // A fresh engine that never saw a usable rate also passes the input.
  dsp::Engine fresh;
  fresh.Reset(0.0);
  const Output passed = Render(fresh, v, probe, {512}, 0.0);
  EXPECT_TRUE(SameBits(passed.ch[0], probe.ch[0]));
}

TEST(EngineTest, PowerOffDecaysTheMeterOncePerSample)
{
  const Signal in = MakeSignal(9600, kRate, 1.0);
  Values v = DefaultValues();
  v[kLThreshold] = 30;
  dsp::Engine engine;
  engine.Reset(kRate);
  Render(engine, v, in, {512});
  const double start = engine.GainReductionDb(0);
  ASSERT_LT(start, -1.0);
  v[kPower] = 0;
  Signal tail = in;
  tail.frames = 480;
  Render(engine, v, tail, {480});
  const double a = 1.0 / (static_cast<double>(static_cast<float>(kRate)) * 0.2);
  double expected = start;
  for (int i = 0; i < 480; ++i)
    expected = (1.0 - a) * expected;
  EXPECT_EQ(engine.GainReductionDb(0), expected);
  EXPECT_EQ(engine.GainReductionDb(1), expected);
  // The needle follows the linear scale while decaying.
  EXPECT_EQ(engine.GainReductionNorm(0), static_cast<double>(static_cast<float>(-expected) / 10.0f));
}

TEST(EngineTest, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const Signal in = MakeSignal(4096);
  const std::vector<std::vector<int>> splits = {{1}, {1, 7, 64, 3, 500, 13}, {4095, 1}};
  for (const NamedValues& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    dsp::Engine whole;
    whole.Reset(kRate);
    const Output reference = Render(whole, row.values, in, {4096});
    for (const auto& split : splits)
    {
      SCOPED_TRACE(split.size());
      dsp::Engine engine;
      engine.Reset(kRate);
      EXPECT_TRUE(SameBits(Render(engine, row.values, in, split), reference));
      // The meters as published after the last frame, whichever frames the readouts were taken at.
      for (int s = 0; s < 2; ++s)
      {
        EXPECT_TRUE(SameBits({engine.GainReductionDb(s)}, {whole.GainReductionDb(s)})) << "strip " << s;
        EXPECT_TRUE(SameBits({engine.GainReductionNorm(s)}, {whole.GainReductionNorm(s)})) << "strip " << s;
      }
    }
  }
}

TEST(EngineTest, ExtremeSettingsGiveFiniteOutputAtEveryOverSampling)
{
  Values maxed = DefaultValues();
  Values minned = DefaultValues();
  for (const auto& [index, hi, lo] : std::initializer_list<std::tuple<int, double, double>>{
         {kLWetGain, 8, -16},       {kRWetGain, 8, -16},    {kLDryGain, 0, -24},       {kRDryGain, 0, -24},
         {kLThreshold, 36, 0},      {kRThreshold, 36, 0},   {kLAttack, 0.2, 40},       {kRAttack, 0.2, 40},
         {kLRelease, 50, 2000},     {kRRelease, 50, 2000},  {kLSidechain, 900, 10},    {kRSidechain, 900, 10},
         {kLWetSat, 100, 0},        {kRWetSat, 100, 0},     {kLDrySat, 100, 0},        {kRDrySat, 100, 0},
         {kClip, 100, 0},           {kTemph, 100, 0},       {kInputGain, 16, -16},     {kOutputGain, 16, -16},
         {kNoiseAmount, 1, 0},      {kLevelCalibration, -24, 4}, {kLFeedBack, 0, 1},   {kRFeedBack, 0, 1},
         {kLSidechainFeedbackMode, 1, 0}, {kRSidechainFeedbackMode, 1, 0}, {kLAutoRelease, 1, 1},
         {kRAutoRelease, 1, 0},     {kLSyncRelease, 6, 1},  {kRSyncRelease, 0, 6},     {kLSidechainBlend, 100, 50},
         {kRSidechainBlend, 100, 0}, {kChannelLink, 1, 0},  {kMidSideMode, 1, 0}})
  {
    maxed[index] = hi;
    minned[index] = lo;
  }
  Signal in = MakeSignal(2048, kRate, 4.0);
  for (int i = 0; i < in.frames; i += 97)
    in.ch[0][i] = (i / 97) % 2 ? 30.0 : -30.0;  // impulses
  for (double rate : {dsp::kMinSampleRateHz, 8000.0, 44100.0, 192000.0})
    for (const Values* base : {&maxed, &minned})
      for (int os = 0; os <= 4; ++os)
      {
        SCOPED_TRACE("rate " + std::to_string(rate) + (base == &maxed ? " max" : " min") + " OverSampling " +
                     std::to_string(os));
        Values v = *base;
        v[kOverSampling] = os;
        EXPECT_TRUE(AllFinite(RenderFresh(v, in, rate)));
      }
}

// Every gain at its maximum ("Input Gain", "Output Gain", "Wet Gain", "Dry Gain", "Level Calibration"), the
// strips (both on the L settings) compressing and hearing their key, "ext 1", half and half.
Values LoudestValues()
{
  Values v = DefaultValues();
  v[kInputGain] = 16;
  v[kOutputGain] = 16;
  SetBothStrips(v, kLWetGain, 8);
  SetBothStrips(v, kLDryGain, 0);
  v[kLevelCalibration] = -24;
  SetBothStrips(v, kLThreshold, 20);
  SetBothStrips(v, kLSidechainBlend, 50);
  return v;
}

TEST(EngineTest, AbsurdInputSamplesReadAsSilence)
{
  constexpr int kFrames = 600;
  constexpr int kSpikeFrame = 200;
  constexpr int kKeyInput = 2;  // "ext 1", the key of both strips
  const double spikes[] = {1e7, -1e16, 1e300, -std::numeric_limits<double>::max(), std::numeric_limits<float>::max()};
  struct Mode
  {
    const char* name;
    int param;
    double value;
    bool rawReachesOutput;  // the spike's own output sample is the raw input's (power off) or depends on it (delta)
  };
  // Each row one setting on top of the loudest values ("Power" 1 changes nothing).
  const Mode modes[] = {{"default", kPower, 1, false},
                        {"mid/side", kMidSideMode, 1, false},
                        {"feedback", kLFeedBack, 0, false},
                        {"delta", kDelta, 1, true},
                        {"power off", kPower, 0, true}};
  const Signal quiet = MakeSignal(kFrames, kRate, 0.1);
  for (const Mode& mode : modes)
    for (int os = 0; os <= 4; ++os)
      for (int input : {0, kKeyInput})
      {
        SCOPED_TRACE(std::string(mode.name) + " OverSampling " + std::to_string(os) + " input " + std::to_string(input));
        Values v = LoudestValues();
        v[mode.param] = mode.value;
        v[kOverSampling] = os;
        Signal silenced = quiet;
        silenced.ch[input][kSpikeFrame] = 0.0;
        Output reference = RenderFresh(v, silenced);
        ASSERT_TRUE(AllFinite(reference));
        for (double spike : spikes)
        {
          SCOPED_TRACE(spike);
          Signal in = quiet;
          in.ch[input][kSpikeFrame] = spike;
          Output out = RenderFresh(v, in);
          if (mode.rawReachesOutput && input == 0)
            out.ch[0][kSpikeFrame] = reference.ch[0][kSpikeFrame];
          EXPECT_TRUE(SameBits(out, reference));
        }
      }
}

TEST(EngineTest, ASampleAtTheBoundLeavesTheOutputFinite)
{
  // The loudest settings with every stage working, no clipper to hide a runaway state.
  Values loudest = LoudestValues();
  SetBothStrips(loudest, kLThreshold, 36);
  SetBothStrips(loudest, kLAttack, 0.2);
  SetBothStrips(loudest, kLWetSat, 100);
  SetBothStrips(loudest, kLDrySat, 100);
  SetBothStrips(loudest, kLAutoRelease, 1);
  loudest[kTemph] = 100;
  loudest[kNoiseAmount] = 1;
  for (double rate : {dsp::kMinSampleRateHz, kRate})
    for (int midSide : {0, 1})
      for (int os = 0; os <= 4; ++os)
        for (int input : {0, 1, 2})
        {
          SCOPED_TRACE("rate " + std::to_string(rate) + " mid/side " + std::to_string(midSide) + " OverSampling " +
                       std::to_string(os) + " input " + std::to_string(input));
          Values v = loudest;
          v[kMidSideMode] = midSide;
          v[kOverSampling] = os;
          Signal in = MakeSignal(1200, rate, 0.1);
          in.ch[input][200] = dsp::kMaxInputMagnitude;
          in.ch[input][201] = -dsp::kMaxInputMagnitude;
          EXPECT_TRUE(AllFinite(RenderFresh(v, in, rate)));
        }
}

// Auto release with a note value, loud then quiet, so that the synchronised release acts.
Values SyncReleaseValues(int sync, int os)
{
  Values v = DefaultValues();
  SetBothStrips(v, kLThreshold, 30);
  v[kLAutoRelease] = 1;
  v[kLSyncRelease] = sync;
  v[kOverSampling] = os;
  return v;
}

Signal LoudThenQuiet(int frames)
{
  Signal in = MakeSignal(frames, kRate, 1.0);
  for (int c = 0; c < 2; ++c)
    for (int i = frames / 2; i < frames; ++i)
      in.ch[c][i] *= 0.05;
  return in;
}

TEST(EngineTest, AbsurdHostTemposGiveFiniteOutput)
{
  const Signal in = LoudThenQuiet(480);
  for (double tempo : {0.0, -1.0, 1e-9, 1e9, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
    for (int sync = 1; sync <= 6; ++sync)
      for (int os = 0; os <= 4; ++os)
      {
        SCOPED_TRACE("tempo " + std::to_string(tempo) + " sync " + std::to_string(sync) + " OverSampling " +
                     std::to_string(os));
        EXPECT_TRUE(AllFinite(RenderFresh(SyncReleaseValues(sync, os), in, kRate, tempo)));
      }
}

TEST(EngineTest, AGoodTempoAfterAnAbsurdOneRendersAsTheGoodTempoAlone)
{
  // An absurd tempo reads as a usable one: after it, that tempo continues as if it had been given throughout.
  constexpr int kFrames = 960;
  const Signal in = LoudThenQuiet(kFrames);
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, double> rows[] = {{-1.0, 120.0}, {-inf, 120.0}, {inf, 120.0},
                                            {std::numeric_limits<double>::quiet_NaN(), 120.0},
                                            {1e9, 1000.0}, {1e300, 1000.0}};
  for (const auto& [absurd, good] : rows)
    for (int sync = 1; sync <= 6; ++sync)
    {
      SCOPED_TRACE("tempo " + std::to_string(absurd) + " sync " + std::to_string(sync));
      const Values v = SyncReleaseValues(sync, 1);
      const dsp::BlockParams params = MakeBlockParams(v.data());
      dsp::Engine engine;
      engine.Reset(kRate);
      Output out;
      for (auto& c : out.ch)
        c.resize(kFrames);
      for (int pos = 0; pos < kFrames; pos += 240)
      {
        const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
        double* outs[2] = {&out.ch[0][pos], &out.ch[1][pos]};
        engine.ProcessBlock(params, kRate, pos < kFrames / 2 ? absurd : good, ins, outs, 240);
      }
      EXPECT_TRUE(SameBits(out, RenderFresh(v, in, kRate, good)));
    }
}

// FNV-1a hash of the output's bits, both channels.
std::uint64_t HashOf(const Output& o, std::uint64_t h = 14695981039346656037ull)
{
  for (const auto& c : o.ch)
    for (double v : c)
    {
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof(bits));
      h = (h ^ bits) * 1099511628211ull;
    }
  return h;
}

TEST(EngineTest, LoudInputsUpToTheBoundKeepTheirBits)
{
  // Peaks up to 1000 on every input, a sample at the bound on each; both key inputs heard.
  Signal in = MakeSignal(4096, kRate, 1250.0);
  for (int i = 0; i < in.frames; i += 211)
    for (int c = 0; c < 4; ++c)
      in.ch[c][i] = (i / 211 + c) % 2 ? 1000.0 : -1000.0;
  for (int c = 0; c < 4; ++c)
    in.ch[c][3000 + 17 * c] = c % 2 ? -dsp::kMaxInputMagnitude : dsp::kMaxInputMagnitude;
  std::uint64_t h = 14695981039346656037ull;
  for (const NamedValues& row : ModeSettings())
  {
    Values v = row.values;
    v[kLSidechainBlend] = 50;
    h = HashOf(RenderFresh(v, in, kRate, 1000.0), h);
    h = HashOf(RenderFresh(v, in, dsp::kMinSampleRateHz, 0.5), h);
  }
  // Recorded from the engine that read every finite input sample as it is.
  EXPECT_EQ(h, 0x5088c015d8016819ull);
}

} // namespace
