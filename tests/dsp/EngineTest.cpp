// SPDX-License-Identifier: GPL-3.0-or-later
// Behaviour of the whole engine: pass-through modes, routing, determinism,
// filter redesign, mends of the audio path and block-split invariance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "dsp/BlockParams.h"
#include "dsp/FilterBank.h"
#include "tests/dsp/EngineHarness.h"

namespace {

using dsp::BlockParams;
using dsp::StripParams;
using dsptest::AllStagesSettings;
using dsptest::BelowFullScale;
using dsptest::DefaultSettings;
using dsptest::Gain;
using dsptest::MakeSignal;
using dsptest::Output;
using dsptest::Render;
using dsptest::RenderFresh;
using dsptest::SameBits;
using dsptest::Signal;

// The rate the harness renders at by default, used throughout the tests below.
constexpr double kRate = 48000.0;

double Peak(const std::vector<double>& v, std::size_t from = 0)
{
  double p = 0.0;
  for (std::size_t i = from; i < v.size(); ++i)
    p = std::max(p, std::fabs(v[i]));
  return p;
}

// Averages over the range [from, to). The caller must pass to > from, or the division by zero
// gives NaN.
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

// One settings row. The name is passed to SCOPED_TRACE so that a failure shows which mode broke.
struct NamedSettings
{
  std::string name;
  BlockParams params;
};

// A few settings spanning the engine's modes.
std::vector<NamedSettings> ModeSettings()
{
  std::vector<NamedSettings> rows;
  rows.push_back({"defaults", DefaultSettings()});
  rows.push_back({"all stages, OverSampling 2", AllStagesSettings(2)});
  // The third row changes as much as possible from the second: OverSampling 4, strips not linked,
  // delta output, full noise, strip 0 on auto release with a note value, and strip 1 on feedback
  // detection with the filter before the detector.
  BlockParams p = AllStagesSettings(4);
  p.linked = false;
  p.midSide = false;
  p.delta = true;
  p.noiseAmountSquared = 1.0;
  p.strip[0].autoRelease = true;
  p.strip[0].syncReleaseBeats = 0.5;  // "1/8"
  p.strip[1].feedForward = false;
  p.strip[1].filterBeforeDetector = true;
  p.strip[1].sidechainBlend = 0.5;
  rows.push_back({"dual mono, delta, OverSampling 4", p});
  return rows;
}

TEST(EngineTest, PowerOffReturnsTheInputBitForBit)
{
  Signal in = MakeSignal(4096);
  in.ch[0][100] = std::numeric_limits<double>::quiet_NaN();
  in.ch[1][200] = -std::numeric_limits<double>::infinity();
  // A subnormal and a negative zero are included because SameBits compares bytes: a flushed
  // subnormal or a zero that loses its sign would fail, as would a changed NaN.
  in.ch[0][300] = 1e-310;
  in.ch[1][301] = -0.0;
  for (const NamedSettings& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    dsp::Engine engine;
    engine.Reset(kRate);
    // The engine runs powered first so that its state is no longer the one Reset leaves, and
    // switching off must still leave that state out of the output.
    Render(engine, row.params, MakeSignal(2048, kRate, 0.8, 7), {512});  // run powered first
    BlockParams off = row.params;
    off.powered = false;
    // Blocks of 512 and 100 alternate, so a pass-through that depends on block size would show up.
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
    BlockParams p = AllStagesSettings(os);
    p.strip[0].runs = false;
    p.strip[1].runs = false;
    p.clipAmount = 0.0;
    // With both strips bypassed and the clipper at zero, even +9 dB of input gain must not reach
    // the output.
    p.inputGain = Gain(9);
    // Plain stereo: exactly the input.
    p.midSide = false;
    Output out = RenderFresh(p, in);
    EXPECT_TRUE(SameBits(out.ch[0], in.ch[0]));
    EXPECT_TRUE(SameBits(out.ch[1], in.ch[1]));
    // Mid/side: mid + side / 2 and mid - side / 2 return the input up to rounding and offsets.
    p.midSide = true;
    out = RenderFresh(p, in);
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
    BlockParams p = DefaultSettings();
    p.strip[0].runs = false;
    p.strip[1].runs = false;
    p.delta = true;
    p.outputGain = Gain(outputDb);
    const Output out = RenderFresh(p, in);
    // The output gain is computed exactly as Gain computes it. Combined with the exact comparison,
    // this requires the engine to form og·x − x the same way. For example, at +6 dB (og ≈ 1.995)
    // an input of 1.5 gives about 1.49, which is clamped to 1.0.
    const double og = std::exp(outputDb * dsp::kDbToGain);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < in.frames; ++i)
      {
        const double d = og * in.ch[j][i] - in.ch[j][i];
        ASSERT_EQ(out.ch[j][i], d < -1.0 ? -1.0 : (1.0 < d ? 1.0 : d)) << j << " " << i;
      }
  }
}

// The base keeps linked = true, as AllStagesSettings sets it. Every change to strip 1 other than
// its bypass must leave the output bit-identical to the reference.
TEST(EngineTest, UnlinkedStripsIgnoreRightParametersButTheBypass)
{
  const Signal in = MakeSignal(3000);
  BlockParams base = AllStagesSettings(1);
  // Strip 0's blend is set to 0.4, so the key blend row on strip 1 (1.0) really differs from strip
  // 0's value.
  base.strip[0].sidechainBlend = 0.4;
  const Output reference = RenderFresh(base, in);
  // Each row one setting of strip 1 changed.
  struct Change
  {
    const char* name;
    void (*apply)(StripParams& s);
  };
  const Change changes[] = {
    {"wet gain", [](StripParams& s) { s.wetGain = Gain(7); }},
    {"dry gain", [](StripParams& s) { s.dryGain = Gain(-3); }},
    {"threshold", [](StripParams& s) { s.thresholdGain = BelowFullScale(12); }},
    {"filter before detector", [](StripParams& s) { s.filterBeforeDetector = true; }},
    {"attack", [](StripParams& s) { s.attackMs = 0.5; }},
    {"release", [](StripParams& s) { s.releaseMs = 60.0; }},
    {"side-chain cutoff", [](StripParams& s) { s.sidechainHz = 800.0; }},
    {"wet saturation", [](StripParams& s) { s.wetSat = 0.05; }},
    {"dry saturation", [](StripParams& s) { s.drySat = 0.0; }},
    {"feedback", [](StripParams& s) { s.feedForward = false; }},
    {"auto release", [](StripParams& s) { s.autoRelease = true; }},
    {"synchronised release", [](StripParams& s) { s.syncReleaseBeats = 0.125; }},
    {"key source", [](StripParams& s) { s.keySource = dsp::EKeySource::kChannel2; }},
    {"key blend", [](StripParams& s) { s.sidechainBlend = 1.0; }},
  };
  for (const Change& change : changes)
  {
    SCOPED_TRACE(change.name);
    BlockParams p = base;
    change.apply(p.strip[1]);
    EXPECT_TRUE(SameBits(RenderFresh(p, in), reference));
  }
  // Bypassing strip 1 has to change the output. This shows the comparisons above would detect a
  // change.
  BlockParams bypassed = base;
  bypassed.strip[1].runs = false;
  EXPECT_FALSE(SameBits(RenderFresh(bypassed, in), reference));
}

TEST(EngineTest, ClipperKeepsTheOutputWithinFullScale)
{
  const Signal in = MakeSignal(2048, kRate, 2.0);
  for (double clip : {0.02, 0.5, 1.0})
    for (int os = 0; os <= 4; ++os)
    {
      SCOPED_TRACE("clip " + std::to_string(clip) + " OverSampling " + std::to_string(os));
      BlockParams p = AllStagesSettings(os);
      p.clipAmount = clip;
      p.inputGain = Gain(16);
      p.strip[0].wetGain = Gain(8);
      p.strip[1].wetGain = Gain(8);
      const Output out = RenderFresh(p, in);
      EXPECT_LE(Peak(out.ch[0]), 1.0);
      EXPECT_LE(Peak(out.ch[1]), 1.0);
      // The lower bound checks that the clipper limits the output rather than silencing it.
      EXPECT_GT(Peak(out.ch[0]), 0.5);
    }
}

TEST(EngineTest, FreshInstancesRenderIdentically)
{
  const Signal in = MakeSignal(4096);
  for (const NamedSettings& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    const Output a = RenderFresh(row.params, in);
    const Output b = RenderFresh(row.params, in);
    EXPECT_TRUE(SameBits(a, b));
    EXPECT_TRUE(AllFinite(a));
  }
}

TEST(EngineTest, FiltersAreRedesignedAfterResetRateChangeAndOverSamplingChange)
{
  dsp::Engine engine;
  // The buffers have one frame each, but every call below passes 0 frames, so only the setup work
  // runs.
  double silence[4][1] = {};
  const double* ins[4] = {silence[0], silence[1], silence[2], silence[3]};
  double out[2][1];
  double* outs[2] = {out[0], out[1]};
  BlockParams p = DefaultSettings();
  p.strip[0].sidechainHz = 150.0;
  p.strip[1].sidechainHz = 400.0;
  auto block = [&](double rate) { engine.ProcessBlock(p, rate, 120.0, ins, outs, 0); };
  // Compares the listed slots with a new bank designed for the same rate and sub-step count. The
  // side-chain slots are checked separately at the end.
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
    // The rate is multiplied in float. For 48000 that gives 2 / 57600000, about 3.47e-8.
    EXPECT_EQ(engine.SlowCoefficient(), 2.0 / static_cast<double>(rate * 1200.0f));
  };

  engine.Reset(44100.0);
  // Right after Reset the coefficient is 0 until a block runs the setup.
  EXPECT_EQ(engine.SlowCoefficient(), 0.0);
  block(44100.0);  // a 0-frame block still runs the setup
  expectBank(44100.0f, 2);

  block(48000.0);  // rate change without a reset
  expectBank(48000.0f, 2);

  engine.Reset(48000.0);
  EXPECT_EQ(engine.SlowCoefficient(), 0.0);
  block(48000.0);
  expectBank(48000.0f, 2);

  // OverSampling 4 must give 16 sub-steps, while the default shown above gives 2.
  p.overSampling = 4;
  block(48000.0);
  expectBank(48000.0f, 16);

  // Side-chain slots every block: strip 1 follows strip 0's cutoff unless the strips are independent.
  dsp::FilterBank sidechain;
  sidechain.DesignSidechain(0, 150.0, 48000.0f);
  sidechain.DesignSidechain(1, 400.0, 48000.0f);
  // While the strips are linked, strip 1's side-chain slot carries strip 0's 150 Hz design instead
  // of its own 400 Hz one.
  EXPECT_EQ(engine.Filters().slot[1].b0, sidechain.slot[0].b0);
  p.linked = false;
  block(48000.0);
  EXPECT_EQ(engine.Filters().slot[1].b0, sidechain.slot[1].b0);
}

// A 0-frame block must write no output and must leave the state exactly as an engine that never
// received it, as the bit-identical render of b afterwards shows.
TEST(EngineTest, ZeroFrameBlockChangesNoAudioState)
{
  const Signal a = MakeSignal(2000, kRate, 0.8, 3);
  const Signal b = MakeSignal(2000, kRate, 0.8, 4);
  const BlockParams p = AllStagesSettings(3);
  dsp::Engine with;
  dsp::Engine without;
  with.Reset(kRate);
  without.Reset(kRate);
  Render(with, p, a, {256});
  Render(without, p, a, {256});
  double sentinel[2] = {42.0, 42.0};
  double* outs[2] = {&sentinel[0], &sentinel[1]};
  const double* ins[4] = {a.ch[0].data(), a.ch[1].data(), a.ch[2].data(), a.ch[3].data()};
  with.ProcessBlock(p, kRate, 120.0, ins, outs, 0);
  EXPECT_EQ(sentinel[0], 42.0);
  EXPECT_EQ(sentinel[1], 42.0);
  EXPECT_TRUE(SameBits(Render(with, p, b, {256}), Render(without, p, b, {256})));
}

TEST(EngineTest, SyncReleaseActsOnlyWithAutoReleaseAndANoteValue)
{
  // Loud burst, then a quiet tail where the release shows.
  Signal in = MakeSignal(24000, kRate, 0.9);
  // From frame 9600 (0.2 s) the signal drops by a factor of 0.05, about −26 dB, so the release
  // phase is audible.
  for (int i = 9600; i < in.frames; ++i)
  {
    in.ch[0][i] *= 0.05;
    in.ch[1][i] *= 0.05;
  }
  auto render = [&](bool autoRelease, std::optional<double> syncBeats, double tempo) {
    BlockParams p = DefaultSettings();
    p.strip[0].thresholdGain = BelowFullScale(30);
    p.strip[0].autoRelease = autoRelease;
    p.strip[0].syncReleaseBeats = syncBeats;
    return RenderFresh(p, in, kRate, tempo);
  };
  constexpr std::nullopt_t kNone = std::nullopt;  // no note value ("BUS")
  struct Row
  {
    const char* name;
    bool autoRelease;
    std::optional<double> syncA, syncB;  // the note value in beats
    double tempoA, tempoB;
    bool same;
  };
  // Each row renders twice with the listed values and states whether the two results must be
  // identical. The last row requires a host tempo of 0 to render like a tempo of 1.
  const Row rows[] = {
    {"auto release off: note value ignored", false, kNone, 1.0, 120, 120, true},
    {"auto release off: tempo ignored", false, 1.0, 1.0, 60, 180, true},
    {"no note value: tempo ignored", true, kNone, kNone, 60, 180, true},
    {"note value replaces none", true, kNone, 1.0, 120, 120, false},
    {"tempo changes a note value", true, 1.0, 1.0, 60, 180, false},
    {"host tempo 0 reads as 1", true, 2.0, 2.0, 0, 1, true},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SameBits(render(r.autoRelease, r.syncA, r.tempoA), render(r.autoRelease, r.syncB, r.tempoB)), r.same);
  }
  // A short note value releases faster than a whole bar, so the quiet tail comes back louder.
  const Output fast = render(true, 0.125, 120);  // "1/32"
  const Output slow = render(true, 4.0, 120);    // "1/1"
  // The window from frame 12000 to frame 24000 starts 2400 frames (50 ms) after the drop.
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
    BlockParams on = DefaultSettings();
    for (StripParams& s : on.strip)
      s.thresholdGain = BelowFullScale(36);
    on.inputGain = Gain(12);
    on.linked = false;
    dsp::Engine engine;
    engine.Reset(kRate);
    Output out;
    out.ch[0].resize(in.frames);
    out.ch[1].resize(in.frames);
    BlockParams off = on;
    if (kind == kStripBypass)
      off.strip[0].runs = off.strip[1].runs = false;
    if (kind == kPowerOff)
      off.powered = false;
    // Blocks are 480 frames (10 ms). Every tenth block, with b % 10 == 9, is interrupted, which
    // happens every 100 ms.
    for (int pos = 0, b = 0; pos < in.frames; pos += 480, ++b)
    {
      const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
      double* outs[2] = {&out.ch[0][pos], &out.ch[1][pos]};
      if (b % 10 == 9 && kind == kReset)
        engine.Reset(kRate);
      // In the reset case the engine is reset before the block and then runs the normal settings,
      // so the envelope restarts in the middle of the loud signal.
      engine.ProcessBlock(b % 10 == 9 && kind != kReset ? off : on, kRate, 120.0, ins, outs, 480);
    }
    // +12 dB is a factor of about 3.98. Each output sample may be at most the input times that
    // factor, with 0.1 % and 1e-6 of slack.
    const double inputGain = std::exp(12 * dsp::kDbToGain);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < in.frames; ++i)
      {
        // For bypass and power off, the interrupted blocks produce a different output and are not
        // checked. Only the blocks that were compressed must respect the bound.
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
  BlockParams p = DefaultSettings();
  // The +16 dB input gain drives the signal above full scale before the detector.
  p.inputGain = Gain(16);
  p.strip[0].thresholdGain = BelowFullScale(30);
  dsp::Engine engine;
  engine.Reset(kRate);
  Render(engine, p, in, {512});
  // The meter must show more than 1 dB of reduction and a needle above 0.2.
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
  // Thirty bad samples per input, at offsets 100 + 37i + c, cover all four inputs (including the
  // key inputs) and move between channels.
  for (int i = 0; i < 30; ++i)
    for (int c = 0; c < 4; ++c)
      in.ch[c][100 + 37 * i + c] = bad[(i + c) % 3];
  for (const NamedSettings& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    BlockParams p = row.params;
    p.delta = false;  // the difference to a non-finite input is not finite
    // Strip 0 is forced to hear ext 1 fully, so that the bad samples on that input reach its
    // detector.
    p.strip[0].sidechainBlend = 1.0;
    p.strip[0].keySource = dsp::EKeySource::kExt1;
    EXPECT_TRUE(AllFinite(RenderFresh(p, in)));
  }
}

TEST(EngineTest, UnlinkedRightStripCompressesWhileTheLeftStripIsBypassed)
{
  Signal in = MakeSignal(48000, kRate, 1.0);
  for (int i = 24000; i < in.frames; ++i)
    in.ch[0][i] = in.ch[1][i] = 0.0;
  BlockParams p = DefaultSettings();
  p.strip[0].thresholdGain = BelowFullScale(30);
  p.strip[0].runs = false;
  dsp::Engine engine;
  engine.Reset(kRate);
  // The loud first half is rendered on its own so that the meter can be read at its end, before
  // the silent half.
  Signal loud = in;
  loud.frames = 24000;
  for (auto& c : loud.ch)
    c.resize(24000);
  const Output out = Render(engine, p, loud, {512});
  // With strip 0 bypassed, the left channel must come out bit for bit as it went in.
  EXPECT_TRUE(SameBits(out.ch[0], loud.ch[0]));
  EXPECT_LT(Rms(out.ch[1], 12000, 24000), 0.8 * Rms(loud.ch[1], 12000, 24000));
  const double loudDb = engine.GainReductionDb(1);
  EXPECT_LT(loudDb, -1.0);
  // Silence afterwards: the right meter follows back toward 0 dB instead of freezing.
  Signal quiet = in;
  for (auto& c : quiet.ch)
    c.erase(c.begin(), c.begin() + 24000);
  quiet.frames = 24000;
  Render(engine, p, quiet, {512});
  // loudDb is negative, so this requires the reduction to have fallen below half. For example −4
  // dB must rise above −2 dB.
  EXPECT_GT(engine.GainReductionDb(1), 0.5 * loudDb);
}

TEST(EngineTest, UnusableSampleRatePassesTheInputAndKeepsTheState)
{
  const Signal first = MakeSignal(2048, kRate, 0.8, 5);
  const Signal probe = MakeSignal(1024, kRate, 0.8, 6);
  const Signal later = MakeSignal(2048, kRate, 0.8, 7);
  const BlockParams p = AllStagesSettings(2);
  dsp::Engine a;
  dsp::Engine b;
  a.Reset(kRate);
  b.Reset(kRate);
  Render(a, p, first, {512});
  Render(b, p, first, {512});
  // Zero, a negative rate, non-finite values and rates up to just below kMinSampleRateHz each have
  // to pass the probe through unchanged.
  for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      1.0, 2499.0, std::nextafter(dsp::kMinSampleRateHz, 0.0)})
  {
    SCOPED_TRACE(rate);
    const Output passed = Render(a, p, probe, {512}, rate);
    EXPECT_TRUE(SameBits(passed.ch[0], probe.ch[0]));
    EXPECT_TRUE(SameBits(passed.ch[1], probe.ch[1]));
  }
  // a must then match b, which never saw the unusable rates, so those blocks left a's state
  // untouched.
  EXPECT_TRUE(SameBits(Render(a, p, later, {512}), Render(b, p, later, {512})));

  // A fresh engine that never saw a usable rate also passes the input.
  dsp::Engine fresh;
  fresh.Reset(0.0);
  const Output passed = Render(fresh, p, probe, {512}, 0.0);
  EXPECT_TRUE(SameBits(passed.ch[0], probe.ch[0]));
}

TEST(EngineTest, PowerOffDecaysTheMeterOncePerSample)
{
  const Signal in = MakeSignal(9600, kRate, 1.0);
  BlockParams p = DefaultSettings();
  p.strip[0].thresholdGain = BelowFullScale(30);
  dsp::Engine engine;
  engine.Reset(kRate);
  Render(engine, p, in, {512});
  const double start = engine.GainReductionDb(0);
  ASSERT_LT(start, -1.0);
  p.powered = false;
  Signal tail = in;
  tail.frames = 480;
  Render(engine, p, tail, {480});
  // The coefficient uses the rate rounded to float: 1/9600 at 48000 Hz. Over 480 samples the value
  // falls to about e^-0.05 ≈ 0.951 of its start.
  const double a = 1.0 / (static_cast<double>(static_cast<float>(kRate)) * 0.2);
  double expected = start;
  for (int i = 0; i < 480; ++i)
    expected = (1.0 - a) * expected;
  // This is an exact comparison, so the engine must multiply by 1 − a once per sample, in this
  // order, and apply it to both strips.
  EXPECT_EQ(engine.GainReductionDb(0), expected);
  EXPECT_EQ(engine.GainReductionDb(1), expected);
  // The needle follows the linear scale while decaying.
  EXPECT_EQ(engine.GainReductionNorm(0), static_cast<double>(static_cast<float>(-expected) / 10.0f));
}

TEST(EngineTest, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const Signal in = MakeSignal(4096);
  // The splits are single-frame blocks, an irregular cycle of sizes, and a nearly whole signal
  // followed by one frame.
  const std::vector<std::vector<int>> splits = {{1}, {1, 7, 64, 3, 500, 13}, {4095, 1}};
  for (const NamedSettings& row : ModeSettings())
  {
    SCOPED_TRACE(row.name);
    dsp::Engine whole;
    whole.Reset(kRate);
    const Output reference = Render(whole, row.params, in, {4096});
    for (const auto& split : splits)
    {
      SCOPED_TRACE(split.size());
      dsp::Engine engine;
      engine.Reset(kRate);
      EXPECT_TRUE(SameBits(Render(engine, row.params, in, split), reference));
      // The meters as published after the last frame, whichever frames the readouts were taken at.
      for (int s = 0; s < 2; ++s)
      {
        // The meters are wrapped in one-element vectors so that they are compared byte for byte.
        EXPECT_TRUE(SameBits({engine.GainReductionDb(s)}, {whole.GainReductionDb(s)})) << "strip " << s;
        EXPECT_TRUE(SameBits({engine.GainReductionNorm(s)}, {whole.GainReductionNorm(s)})) << "strip " << s;
      }
    }
  }
}

// Every setting at one end of its range. Maxed: every gain at its loudest, the deepest threshold,
// the fastest attack and release, the highest side-chain cutoff, every stage in full, feedback
// detection with the filter before the detector, the strips independent, mid/side. Otherwise the
// other end. Strip 0 has auto release with a note value in both.
BlockParams ExtremeSettings(bool maxed)
{
  BlockParams p = DefaultSettings();
  for (StripParams& s : p.strip)
  {
    s.wetGain = Gain(maxed ? 8 : -16);
    s.dryGain = Gain(maxed ? 0 : -24);
    s.thresholdGain = BelowFullScale(maxed ? 36 : 0);
    s.attackMs = maxed ? 0.2 : 40.0;
    s.releaseMs = maxed ? 50.0 : 2000.0;
    s.sidechainHz = maxed ? 900.0 : 10.0;
    s.wetSat = maxed ? 1.0 : 0.0;
    s.drySat = maxed ? 1.0 : 0.0;
    s.feedForward = !maxed;
    s.filterBeforeDetector = maxed;
  }
  p.strip[0].autoRelease = true;
  p.strip[1].autoRelease = maxed;
  p.strip[0].syncReleaseBeats = maxed ? 0.125 : 4.0;
  // Strip 1 has a note value only at the low end, and a note value only matters there if auto
  // release is on.
  p.strip[1].syncReleaseBeats = maxed ? std::nullopt : std::optional<double>(0.125);
  p.strip[0].sidechainBlend = maxed ? 1.0 : 0.5;
  p.strip[1].sidechainBlend = maxed ? 1.0 : 0.0;
  p.clipAmount = maxed ? 1.0 : 0.0;
  p.temphAmount = maxed ? 1.0 : 0.0;
  p.inputGain = Gain(maxed ? 16 : -16);
  p.outputGain = Gain(maxed ? 16 : -16);
  p.noiseAmountSquared = maxed ? 1.0 : 0.0;
  // BelowFullScale(-24) is a gain of 24 dB, so this is the loudest level calibration. At the low
  // end, 4 dB below full scale is used.
  p.levelCalibrationGain = BelowFullScale(maxed ? -24 : 4);
  p.linked = !maxed;
  p.midSide = maxed;
  return p;
}

TEST(EngineTest, ExtremeSettingsGiveFiniteOutputAtEveryOverSampling)
{
  const BlockParams maxed = ExtremeSettings(true);
  const BlockParams minned = ExtremeSettings(false);
  Signal in = MakeSignal(2048, kRate, 4.0);
  // Impulses of ±30 every 97 frames on channel 0 are added on top of a signal with amplitude 4.
  for (int i = 0; i < in.frames; i += 97)
    in.ch[0][i] = (i / 97) % 2 ? 30.0 : -30.0;  // impulses
  for (double rate : {dsp::kMinSampleRateHz, 8000.0, 44100.0, 192000.0})
    for (const BlockParams* base : {&maxed, &minned})
      for (int os = 0; os <= 4; ++os)
      {
        SCOPED_TRACE("rate " + std::to_string(rate) + (base == &maxed ? " max" : " min") + " OverSampling " +
                     std::to_string(os));
        BlockParams p = *base;
        p.overSampling = os;
        EXPECT_TRUE(AllFinite(RenderFresh(p, in, rate)));
      }
}

// Every gain at its maximum (input, output, wet, dry, level calibration), the strips (linked, on
// strip 0's settings) compressing and hearing their key, "ext 1", half and half.
BlockParams LoudestSettings()
{
  BlockParams p = DefaultSettings();
  p.inputGain = Gain(16);
  p.outputGain = Gain(16);
  for (StripParams& s : p.strip)
  {
    s.wetGain = Gain(8);
    s.dryGain = Gain(0);
    s.thresholdGain = BelowFullScale(20);
    s.sidechainBlend = 0.5;
  }
  p.levelCalibrationGain = BelowFullScale(-24);
  return p;
}

TEST(EngineTest, AbsurdInputSamplesReadAsSilence)
{
  constexpr int kFrames = 600;
  constexpr int kSpikeFrame = 200;
  constexpr int kKeyInput = 2;  // "ext 1", the key of both strips
  // The spikes range from 1e7 to the largest double, both positive and negative.
  const double spikes[] = {1e7, -1e16, 1e300, -std::numeric_limits<double>::max(), std::numeric_limits<float>::max()};
  struct Mode
  {
    const char* name;
    void (*apply)(BlockParams& p);
    bool rawReachesOutput;  // the spike's own output sample is the raw input's (power off) or depends on it (delta)
  };
  // Each row one setting on top of the loudest settings.
  const Mode modes[] = {{"default", [](BlockParams&) {}, false},
                        {"mid/side", [](BlockParams& p) { p.midSide = true; }, false},
                        {"feedback", [](BlockParams& p) { p.strip[0].feedForward = false; }, false},
                        {"delta", [](BlockParams& p) { p.delta = true; }, true},
                        {"power off", [](BlockParams& p) { p.powered = false; }, true}};
  const Signal quiet = MakeSignal(kFrames, kRate, 0.1);
  for (const Mode& mode : modes)
    for (int os = 0; os <= 4; ++os)
      for (int input : {0, kKeyInput})
      {
        SCOPED_TRACE(std::string(mode.name) + " OverSampling " + std::to_string(os) + " input " + std::to_string(input));
        BlockParams p = LoudestSettings();
        mode.apply(p);
        p.overSampling = os;
        Signal silenced = quiet;
        // The reference is the same signal with the spike replaced by 0. Every spiked render must
        // match it byte for byte.
        silenced.ch[input][kSpikeFrame] = 0.0;
        Output reference = RenderFresh(p, silenced);
        ASSERT_TRUE(AllFinite(reference));
        for (double spike : spikes)
        {
          SCOPED_TRACE(spike);
          Signal in = quiet;
          in.ch[input][kSpikeFrame] = spike;
          Output out = RenderFresh(p, in);
          // In power off and delta modes a spike on input 0 reaches the output at its own frame,
          // so only that one sample is taken from the reference. Every other sample must still
          // match.
          if (mode.rawReachesOutput && input == 0)
            out.ch[0][kSpikeFrame] = reference.ch[0][kSpikeFrame];
          EXPECT_TRUE(SameBits(out, reference));
        }
      }
}

TEST(EngineTest, ASampleAtTheBoundLeavesTheOutputFinite)
{
  // The loudest settings with every stage working, no clipper to hide a runaway state.
  BlockParams loudest = LoudestSettings();
  for (StripParams& s : loudest.strip)
  {
    s.thresholdGain = BelowFullScale(36);
    s.attackMs = 0.2;
    s.wetSat = 1.0;
    s.drySat = 1.0;
    s.autoRelease = true;
  }
  loudest.temphAmount = 1.0;
  loudest.noiseAmountSquared = 1.0;
  for (double rate : {dsp::kMinSampleRateHz, kRate})
    for (int midSide : {0, 1})
      for (int os = 0; os <= 4; ++os)
        for (int input : {0, 1, 2})
        {
          SCOPED_TRACE("rate " + std::to_string(rate) + " mid/side " + std::to_string(midSide) + " OverSampling " +
                       std::to_string(os) + " input " + std::to_string(input));
          BlockParams p = loudest;
          p.midSide = midSide == 1;
          p.overSampling = os;
          Signal in = MakeSignal(1200, rate, 0.1);
          // A positive and then a negative sample at the largest allowed magnitude, back to back,
          // on each of three inputs.
          in.ch[input][200] = dsp::kMaxInputMagnitude;
          in.ch[input][201] = -dsp::kMaxInputMagnitude;
          EXPECT_TRUE(AllFinite(RenderFresh(p, in, rate)));
        }
}

// Auto release with a note value (in beats), loud then quiet, so that the synchronised release acts.
BlockParams SyncReleaseSettings(double beats, int os)
{
  BlockParams p = DefaultSettings();
  for (StripParams& s : p.strip)
    s.thresholdGain = BelowFullScale(30);
  p.strip[0].autoRelease = true;
  p.strip[0].syncReleaseBeats = beats;
  p.overSampling = os;
  return p;
}

Signal LoudThenQuiet(int frames)
{
  // The second half of both channels is scaled by 0.05, so compression in the first half is
  // followed by a release in the second.
  Signal in = MakeSignal(frames, kRate, 1.0);
  for (int c = 0; c < 2; ++c)
    for (int i = frames / 2; i < frames; ++i)
      in.ch[c][i] *= 0.05;
  return in;
}

TEST(EngineTest, AbsurdHostTemposGiveFiniteOutput)
{
  const Signal in = LoudThenQuiet(480);
  // Zero, negative, tiny, huge and non-finite host tempos, combined with every note value and
  // every OverSampling.
  for (double tempo : {0.0, -1.0, 1e-9, 1e9, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
    for (double beats : dsptest::kNoteBeats)
      for (int os = 0; os <= 4; ++os)
      {
        SCOPED_TRACE("tempo " + std::to_string(tempo) + " note value " + std::to_string(beats) + " beats, OverSampling " +
                     std::to_string(os));
        EXPECT_TRUE(AllFinite(RenderFresh(SyncReleaseSettings(beats, os), in, kRate, tempo)));
      }
}

TEST(EngineTest, AGoodTempoAfterAnAbsurdOneRendersAsTheGoodTempoAlone)
{
  // An absurd tempo reads as a usable one: after it, that tempo continues as if it had been given throughout.
  constexpr int kFrames = 960;
  const Signal in = LoudThenQuiet(kFrames);
  const double inf = std::numeric_limits<double>::infinity();
  // Each row pairs an absurd tempo with the good tempo whose whole-signal render it must match.
  // −1, ±infinity and NaN go with 120, and 1e9 and 1e300 go with 1000.
  const std::pair<double, double> rows[] = {{-1.0, 120.0}, {-inf, 120.0}, {inf, 120.0},
                                            {std::numeric_limits<double>::quiet_NaN(), 120.0},
                                            {1e9, 1000.0}, {1e300, 1000.0}};
  for (const auto& [absurd, good] : rows)
    for (double beats : dsptest::kNoteBeats)
    {
      SCOPED_TRACE("tempo " + std::to_string(absurd) + " note value " + std::to_string(beats) + " beats");
      const BlockParams params = SyncReleaseSettings(beats, 1);
      dsp::Engine engine;
      engine.Reset(kRate);
      Output out;
      for (auto& c : out.ch)
        c.resize(kFrames);
      for (int pos = 0; pos < kFrames; pos += 240)
      {
        const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
        double* outs[2] = {&out.ch[0][pos], &out.ch[1][pos]};
        // The first two of the four 240-frame blocks, which are the loud half, get the absurd
        // tempo, and the quiet half gets the good one.
        engine.ProcessBlock(params, kRate, pos < kFrames / 2 ? absurd : good, ins, outs, 240);
      }
      EXPECT_TRUE(SameBits(out, RenderFresh(params, in, kRate, good)));
    }
}

} // namespace
