// SPDX-License-Identifier: GPL-3.0-or-later
// The optimised engine against the plain reference engine, bit for bit: every output sample and
// the published meter values after every block, over a covering table of settings, sub-step
// counts, block splits, signals and sample rates. The reference applies the engine's three mends of
// the literal rules (reference::Mends); a second test shows that each mend decides a case's bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/Engine.h"
#include "tests/reference/ReferenceEngine.h"

namespace {

using dsp::EKeySource;

constexpr double kPi = 3.141592653589793;

double DbToGain(double db) { return std::exp(db * dsp::kDbToGain); }
double ThresholdGain(double db) { return std::exp(-db * dsp::kDbToGain); }

// ---- Signals: four channels (main L, R, key "ext 1", "ext 2") ----

enum class Signal { Silence, Subnormal, Impulse, LoudSine, NonFiniteBursts, BeyondBound, HotSine, UpToTheBound };

const char* SignalName(Signal s)
{
  switch (s)
  {
    case Signal::Silence: return "Silence";
    case Signal::Subnormal: return "Subnormal";
    case Signal::Impulse: return "Impulse";
    case Signal::LoudSine: return "LoudSine";
    case Signal::NonFiniteBursts: return "NonFinite";
    case Signal::BeyondBound: return "BeyondBound";
    case Signal::HotSine: return "HotSine";
    case Signal::UpToTheBound: return "UpToTheBound";
    default: return "?";
  }
}

struct Channels
{
  std::vector<double> ch[4];
};

// Sines on every channel (different frequencies and levels, so the strips and keys differ). At an
// amplitude up to 0.9 every level the meter sees stays below full scale, also the side signal
// (left minus right, not halved).
double Tone(int c, int i, double rateHz, double amplitude)
{
  constexpr double kHz[4] = {997.0, 3011.0, 211.0, 5003.0};
  constexpr double kLevel[4] = {1.0, 0.1, 0.6, 0.7};
  return amplitude * kLevel[c] * std::sin(2.0 * kPi * kHz[c] * i / rateHz + c);
}

Channels MakeSignal(Signal kind, int frames, double rateHz)
{
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Channels x;
  for (auto& c : x.ch)
    c.assign(static_cast<std::size_t>(frames), 0.0);
  for (int c = 0; c < 4; ++c)
  {
    for (int i = 0; i < frames; ++i)
    {
      double& v = x.ch[c][static_cast<std::size_t>(i)];
      switch (kind)
      {
        case Signal::Silence: break;
        case Signal::Subnormal: v = ((i + c) % 3 - 1) * 4.9e-324 * (1 + i % 1000); break;
        case Signal::Impulse: v = (i == 3 + 50 * c) ? 1.0 - 0.25 * c : 0.0; break;
        case Signal::LoudSine: v = Tone(c, i, rateHz, 0.9); break;
        case Signal::NonFiniteBursts:
          v = Tone(c, i, rateHz, 0.5);
          if (i % 97 >= 40 + c && i % 97 < 44 + c)
            v = (i % 3 == 0) ? kNaN : ((i % 3 == 1) ? kInf : -kInf);
          break;
        case Signal::BeyondBound:
          // Beyond 1e5 (read as 0), and exactly at the bound's edge from above.
          v = Tone(c, i, rateHz, 0.5);
          if (i % 53 == 10 + c)
            v = (i % 2 == 0) ? 1.0000000001e5 : -1e300;
          break;
        case Signal::HotSine: v = Tone(c, i, rateHz, 4.0); break;  // +12 dB over full scale
        case Signal::UpToTheBound:
          // Peaks of 1000 on every input (60 dB over full scale), and one sample each exactly at the bound.
          v = Tone(c, i, rateHz, 1000.0);
          if (i % 211 == 0)
            v = (i / 211 + c) % 2 ? 1000.0 : -1000.0;
          if (i == 700 + 17 * c)
            v = c % 2 ? -dsp::kMaxInputMagnitude : dsp::kMaxInputMagnitude;
          break;
        default: break;
      }
    }
  }
  return x;
}

// ---- Block splits ----

struct Split
{
  const char* name;
  std::vector<int> blocks;  // cycled until the signal ends
};

const std::vector<Split>& Splits()
{
  static const std::vector<Split> kSplits = {
    {"Split1", {1}}, {"Split37", {37}}, {"Split64", {64}}, {"Split512", {512}},
    {"SplitUneven", {5, 64, 1, 130, 17, 0, 63, 65, 200, 2}}};
  return kSplits;
}

// ---- Sample rates; the last changes rate between blocks, halfway through, without a reset ----

struct Rate
{
  const char* name;
  double firstHz;
  double secondHz;
};

const std::vector<Rate>& Rates()
{
  static const std::vector<Rate> kRates = {
    {"8k", 8000.0, 8000.0}, {"44k1", 44100.0, 44100.0}, {"48k", 48000.0, 48000.0},
    {"192k", 192000.0, 192000.0}, {"48kTo44k1", 48000.0, 44100.0},
    // Below the lowest processed rate (passed through, no state touched), then 44.1 kHz.
    {"2kTo44k1", 2000.0, 44100.0},
    // The lowest processed rate, where the fastest coefficients reach their limits.
    {"2k5", 2500.0, 2500.0}};
  return kRates;
}

// ---- Settings ----

// The base setting every case starts from: compressing at a 20 dB threshold, dry path faded in.
dsp::BlockParams BaseParams()
{
  dsp::BlockParams p;
  for (dsp::StripParams& s : p.strip)
  {
    s.thresholdGain = ThresholdGain(20.0);
    s.dryGain = DbToGain(-24.0);
    s.sidechainHz = 10.0;
  }
  p.strip[1].keySource = EKeySource::kChannel2;
  return p;
}

using Apply = void (*)(dsp::BlockParams&);
// Changes the setting before block b (nullptr: the same setting throughout).
using Vary = void (*)(dsp::BlockParams&, int b);

struct Mode
{
  const char* name;
  Apply apply;
  double tempoBpm = 120.0;
  Vary vary = nullptr;
  // The engines are reset (at the rate of the moment) before the first block of the second half.
  bool resetsHalfway = false;
};

// Independent strips with different settings per strip.
void Independent(dsp::BlockParams& p)
{
  p.linked = false;
  p.strip[1].thresholdGain = ThresholdGain(30.0);
  p.strip[1].attackMs = 2.0;
  p.strip[1].releaseMs = 50.0;
  p.strip[1].wetGain = DbToGain(4.0);
}

void Saturated(dsp::BlockParams& p)
{
  for (dsp::StripParams& s : p.strip)
  {
    s.wetSat = 1.0;
    s.drySat = 1.0;
    s.dryGain = DbToGain(-6.0);
    s.wetGain = DbToGain(3.0);
  }
}

// The "Sync Release" note values in beats: 1/1 to 1/32 of a 4/4 bar.
constexpr double kWholeNote = 4.0, kHalfNote = 2.0, kQuarterNote = 1.0, kEighthNote = 0.5, kSixteenthNote = 0.25,
                 kThirtySecondNote = 0.125;

void AutoRelease(dsp::BlockParams& p, std::optional<double> syncBeats)
{
  for (dsp::StripParams& s : p.strip)
  {
    s.autoRelease = true;
    s.syncReleaseBeats = syncBeats;
  }
}

// A deep threshold, a hot detector and a fast attack: the envelope is high when "Power" goes off
// and restarts from its resting state when it comes back.
void PowerTogglesFastAttack(dsp::BlockParams& p)
{
  p.levelCalibrationGain = ThresholdGain(-24.0);
  p.overSampling = 2;
  for (dsp::StripParams& s : p.strip)
  {
    s.thresholdGain = ThresholdGain(36.0);
    s.attackMs = 0.5;
  }
}

// A hot detector at the slowest sub-step count: the envelope is high when the engine is reset halfway,
// and restarts far below it, while the gain computer's previous envelope survives the reset; the arc
// from the one to the other falls below 0 (the mend of the gain computer's floor at 0).
void HotDetector(dsp::BlockParams& p)
{
  p.levelCalibrationGain = ThresholdGain(-24.0);
  p.overSampling = 0;
  for (dsp::StripParams& s : p.strip)
    s.thresholdGain = ThresholdGain(36.0);
}

// "Power" off in every third block.
void PowerToggles(dsp::BlockParams& p, int b) { p.powered = b % 3 != 1; }

const std::vector<Mode>& Modes()
{
  static const std::vector<Mode> kModes = {
    {"Defaults", [](dsp::BlockParams&) {}},
    {"PowerOff", [](dsp::BlockParams& p) { p.powered = false; }},
    // Linked strip 1 runs with the left settings: its detector hears the loud "ext 1" key (the mend of
    // the linked right strip's detector while the left strip is bypassed).
    {"LeftBypassed",
     [](dsp::BlockParams& p) {
       p.strip[0].runs = false;
       p.strip[0].keySource = EKeySource::kExt1;
       p.strip[0].sidechainBlend = 1.0;
     }},
    {"RightBypassed", [](dsp::BlockParams& p) { p.strip[1].runs = false; }},
    {"BothBypassed", [](dsp::BlockParams& p) { p.strip[0].runs = p.strip[1].runs = false; }},
    {"IndependentLeftBypassed", [](dsp::BlockParams& p) { Independent(p); p.strip[0].runs = false; }},
    {"Independent", Independent},
    {"MidSide", [](dsp::BlockParams& p) { p.midSide = true; }},
    {"MidSideIndependent", [](dsp::BlockParams& p) { Independent(p); p.midSide = true; }},
    {"Feedback", [](dsp::BlockParams& p) { p.strip[0].feedForward = false; }},
    {"FeedbackIndependentRight", [](dsp::BlockParams& p) { Independent(p); p.strip[1].feedForward = false; }},
    {"FilterBeforeDetector",
     [](dsp::BlockParams& p) {
       for (dsp::StripParams& s : p.strip)
       {
         s.filterBeforeDetector = true;
         s.sidechainHz = 250.0;
       }
     }},
    {"FilterPositionsDiffer",
     [](dsp::BlockParams& p) {
       Independent(p);
       p.strip[0].filterBeforeDetector = true;
       p.strip[0].sidechainHz = 6000.0;  // above 0.45 of 8 kHz: kept below it
       p.strip[1].sidechainHz = 120.0;
     }},
    {"KeyCh2Half", [](dsp::BlockParams& p) { p.strip[0].keySource = EKeySource::kChannel2; p.strip[0].sidechainBlend = 0.5; }},
    {"KeyExt1Full", [](dsp::BlockParams& p) { p.strip[0].keySource = EKeySource::kExt1; p.strip[0].sidechainBlend = 1.0; }},
    {"KeysExtIndependent",
     [](dsp::BlockParams& p) {
       Independent(p);
       p.strip[0].keySource = EKeySource::kExt2;
       p.strip[0].sidechainBlend = 0.7;
       p.strip[1].keySource = EKeySource::kExt1;
       p.strip[1].sidechainBlend = 1.0;
     }},
    {"KeyOwnChannels",
     [](dsp::BlockParams& p) {
       Independent(p);
       p.strip[0].keySource = p.strip[1].keySource = EKeySource::kOwnChannel;
       p.strip[0].sidechainBlend = p.strip[1].sidechainBlend = 0.4;
     }},
    {"Delta", [](dsp::BlockParams& p) { p.delta = true; }},
    {"AutoRelease", [](dsp::BlockParams& p) { AutoRelease(p, std::nullopt); }},
    {"SyncWholeNote", [](dsp::BlockParams& p) { AutoRelease(p, kWholeNote); }, 97.0},
    {"SyncThirtySecondNoteFastTempo", [](dsp::BlockParams& p) { AutoRelease(p, kThirtySecondNote); }, 5000.0},
    {"SyncQuarterNoteTempoZero", [](dsp::BlockParams& p) { AutoRelease(p, kQuarterNote); }, 0.0},
    {"SyncEighthNoteTempoNaN", [](dsp::BlockParams& p) { AutoRelease(p, kEighthNote); }, std::numeric_limits<double>::quiet_NaN()},
    {"SyncHalfNoteIndependent",
     [](dsp::BlockParams& p) {
       Independent(p);
       AutoRelease(p, kHalfNote);
       p.strip[1].syncReleaseBeats = kSixteenthNote;
     },
     -3.0},
    {"SyncWithoutAutoRelease", [](dsp::BlockParams& p) { p.strip[0].syncReleaseBeats = kHalfNote; }},
    {"ClipFull", [](dsp::BlockParams& p) { p.clipAmount = 1.0; }},
    {"ClipAtOnePercent", [](dsp::BlockParams& p) { p.clipAmount = 0.01; }},
    {"ClipLight", [](dsp::BlockParams& p) { p.clipAmount = 0.02; p.outputGain = DbToGain(6.0); }},
    {"TemphFull", [](dsp::BlockParams& p) { p.temphAmount = 1.0; p.strip[0].wetGain = DbToGain(8.0); }},
    {"Saturation", Saturated},
    {"SaturationIndependentMidSide", [](dsp::BlockParams& p) { Saturated(p); Independent(p); p.midSide = true; p.strip[1].wetSat = 0.3; }},
    {"WetAndDryAtMinimum", [](dsp::BlockParams& p) { p.strip[0].wetGain = DbToGain(-16.0); p.strip[0].dryGain = DbToGain(-24.0); }},
    {"DeepThresholdNoNoise",
     [](dsp::BlockParams& p) {
       p.noiseAmountSquared = 0.0;
       for (dsp::StripParams& s : p.strip)
       {
         s.thresholdGain = ThresholdGain(36.0);
         s.attackMs = 0.2;
         s.releaseMs = 5.0;
       }
     }},
    {"ThresholdZeroFullNoise",
     [](dsp::BlockParams& p) {
       p.noiseAmountSquared = 1.0;
       for (dsp::StripParams& s : p.strip)
         s.thresholdGain = 1.0;
     }},
    {"GainsAndCalibration",
     [](dsp::BlockParams& p) {
       p.inputGain = DbToGain(-6.0);
       p.outputGain = DbToGain(-3.0);
       p.levelCalibrationGain = ThresholdGain(-12.0);
     }},
    {"OverSamplingChangesBetweenBlocks", [](dsp::BlockParams&) {}, 120.0,
     [](dsp::BlockParams& p, int b) { p.overSampling = (p.overSampling + b) % 5; }},
    {"RightBypassTogglesIndependent", Independent, 120.0,
     [](dsp::BlockParams& p, int b) { p.strip[1].runs = b % 4 != 3; }},
    {"ClipAndDeltaToggleBetweenBlocks", [](dsp::BlockParams&) {}, 120.0,
     [](dsp::BlockParams& p, int b) {
       p.clipAmount = (b % 3 == 1) ? 0.8 : 0.0;
       p.delta = b % 4 == 2;
     }},
    {"PowerTogglesBetweenBlocks", PowerTogglesFastAttack, 120.0, PowerToggles},
    {"HotDetectorResetHalfway", HotDetector, 120.0, nullptr, true},
  };
  return kModes;
}

// ---- Cases ----

struct Case
{
  std::string name;
  dsp::BlockParams params;
  double tempoBpm;
  Vary vary;
  bool resetsHalfway;
  Signal signal;
  int split;
  int rate;
};

Case MakeCase(const Mode& mode, int overSampling, Signal signal, int split, int rate)
{
  Case c;
  c.params = BaseParams();
  c.params.overSampling = overSampling;
  mode.apply(c.params);
  c.tempoBpm = mode.tempoBpm;
  c.vary = mode.vary;
  c.resetsHalfway = mode.resetsHalfway;
  c.signal = signal;
  c.split = split;
  c.rate = rate;
  c.name = std::string(mode.name) + "_Os" + std::to_string(c.params.overSampling) + "_" + SignalName(signal) + "_" +
           Splits()[static_cast<std::size_t>(split)].name + "_" + Rates()[static_cast<std::size_t>(rate)].name;
  return c;
}

const Mode& ModeNamed(const char* name)
{
  for (const Mode& m : Modes())
    if (std::strcmp(m.name, name) == 0)
      return m;
  return Modes().front();
}

Case HotSineCase() { return MakeCase(ModeNamed("Defaults"), 0, Signal::HotSine, 3, 2); }

std::vector<Case> MakeCases()
{
  constexpr int kOverSamplings = 5;
  constexpr int kSignals = static_cast<int>(Signal::HotSine);  // the hot sine only where chosen below
  std::vector<Case> cases;
  // Every setting once, the other dimensions rotating at different strides so that every value of
  // each appears and sub-step counts meet every split.
  const std::vector<Mode>& modes = Modes();
  // Each setting also runs once on the loud sine, where every stage works.
  for (int m = 0; m < static_cast<int>(modes.size()); ++m)
  {
    const Mode& mode = modes[static_cast<std::size_t>(m)];
    const auto signal = static_cast<Signal>((m + m / kSignals) % kSignals);
    cases.push_back(MakeCase(mode, m % kOverSamplings, signal, (m / 5) % 5, (3 * m + 1) % 5));
    if (signal != Signal::LoudSine)
      cases.push_back(MakeCase(mode, (m + 2) % kOverSamplings, Signal::LoudSine, (m + 1) % 5, (m + 2) % 5));
  }
  // Feedback detection against every sub-step count, in both strips' pairings.
  for (int os = 0; os < kOverSamplings; ++os)
  {
    cases.push_back(MakeCase(ModeNamed("Feedback"), os, Signal::LoudSine, os, (os + 2) % 5));
    cases.push_back(MakeCase(ModeNamed("Defaults"), os, Signal::LoudSine, (os + 3) % 5, (os + 1) % 5));
    cases.push_back(MakeCase(ModeNamed("FeedbackIndependentRight"), os, Signal::Impulse, (os + 1) % 5, os));
  }
  // Mid/side against the channel link, with two signals.
  for (const char* name : {"Defaults", "MidSide", "Independent", "MidSideIndependent"})
    for (Signal signal : {Signal::LoudSine, Signal::NonFiniteBursts})
      cases.push_back(MakeCase(ModeNamed(name), 2, signal, signal == Signal::LoudSine ? 4 : 1, 2));
  // Power and delta against the clipper.
  for (bool powered : {false, true})
    for (bool delta : {false, true})
      for (double clip : {0.0, 0.6})
      {
        Case c = MakeCase(ModeNamed("Defaults"), 1, Signal::NonFiniteBursts, 4, 1);
        c.params.powered = powered;
        c.params.delta = delta;
        c.params.clipAmount = clip;
        c.name = std::string("Power") + (powered ? "On" : "Off") + "_Delta" + (delta ? "1" : "0") + "_Clip" +
                 (clip > 0.0 ? "On" : "Off") + "_Os1_NonFinite_SplitUneven_44k1";
        cases.push_back(c);
      }
  // A rate below the lowest processed one before the first processed block.
  for (const char* name : {"Defaults", "ClipFull", "Feedback"})
    cases.push_back(MakeCase(ModeNamed(name), 3, Signal::LoudSine, 4, 5));
  // Levels above full scale (below the input bound): the mend of the meter's instant reduction.
  cases.push_back(HotSineCase());
  // Inputs up to the input bound, every setting that shapes loud signals differently, at a usual
  // rate and at the lowest one (with a tempo below 1 BPM for the synchronised release).
  constexpr int k44k1 = 1, k2k5 = 6;
  for (const char* name : {"Defaults", "Independent", "MidSideIndependent", "FeedbackIndependentRight",
                           "Saturation", "TemphFull", "ClipFull", "Delta", "SyncHalfNoteIndependent", "KeysExtIndependent"})
    for (int rate : {k44k1, k2k5})
    {
      Case c = MakeCase(ModeNamed(name), rate == k2k5 ? 0 : 3, Signal::UpToTheBound, rate == k2k5 ? 4 : 3, rate);
      c.tempoBpm = rate == k2k5 ? 0.5 : c.tempoBpm;
      cases.push_back(c);
    }
  // Names are test names: a repeated combination gets a suffix.
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (cases[k].name == cases[i].name)
        cases[i].name += "_Again";
  return cases;
}

// gtest prints a case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// ---- Running both engines ----

std::string Describe(double v)
{
  char text[64];
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", v, static_cast<unsigned long long>(bits));
  return text;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first output sample or published meter value in which dsp::Engine and the reference with the
// given mends part, described; empty where they give the same bits throughout.
std::string FirstDifference(const Case& c, reference::Mends mends)
{
  constexpr int kFrames = 1500;
  const Rate& rate = Rates()[static_cast<std::size_t>(c.rate)];
  const std::vector<int>& blocks = Splits()[static_cast<std::size_t>(c.split)].blocks;
  const Channels in = MakeSignal(c.signal, kFrames, rate.firstHz);
  std::vector<double> fast[2], plain[2];
  for (int j = 0; j < 2; ++j)
  {
    fast[j].assign(kFrames, 0.0);
    plain[j].assign(kFrames, 0.0);
  }
  auto engine = std::make_unique<dsp::Engine>();
  reference::ReferenceEngine ref(mends);
  engine->Reset(rate.firstHz);
  ref.Reset(rate.firstHz);

  int pos = 0;
  bool reset = false;
  for (int b = 0; pos < kFrames; ++b)
  {
    const int n = std::min(blocks[static_cast<std::size_t>(b) % blocks.size()], kFrames - pos);
    const double rateHz = pos < kFrames / 2 ? rate.firstHz : rate.secondHz;
    if (c.resetsHalfway && pos >= kFrames / 2 && !reset)
    {
      engine->Reset(rateHz);
      ref.Reset(rateHz);
      reset = true;
    }
    dsp::BlockParams params = c.params;
    if (c.vary != nullptr)
      c.vary(params, b);
    const double* ins[4] = {in.ch[0].data() + pos, in.ch[1].data() + pos, in.ch[2].data() + pos,
                            in.ch[3].data() + pos};
    double* fastOut[2] = {fast[0].data() + pos, fast[1].data() + pos};
    double* plainOut[2] = {plain[0].data() + pos, plain[1].data() + pos};
    engine->ProcessBlock(params, rateHz, c.tempoBpm, ins, fastOut, n);
    ref.ProcessBlock(params, rateHz, c.tempoBpm, ins, plainOut, n);
    std::ostringstream where;
    for (int i = pos; i < pos + n; ++i)
      for (int j = 0; j < 2; ++j)
        if (!SameBits(fast[j][static_cast<std::size_t>(i)], plain[j][static_cast<std::size_t>(i)]))
        {
          where << "first differing sample: frame " << i << " (block " << b << "), channel " << j << ": engine "
                << Describe(fast[j][static_cast<std::size_t>(i)]) << ", reference "
                << Describe(plain[j][static_cast<std::size_t>(i)]);
          return where.str();
        }
    for (int s = 0; s < 2; ++s)
    {
      const double meters[2][2] = {{engine->GainReductionDb(s), ref.GainReductionDb(s)},
                                   {engine->GainReductionNorm(s), ref.GainReductionNorm(s)}};
      for (int m = 0; m < 2; ++m)
        if (!SameBits(meters[m][0], meters[m][1]))
        {
          where << (m == 0 ? "meter dB" : "meter position") << " of strip " << s << " after block " << b
                << " (frame " << pos + n << "): engine " << Describe(meters[m][0]) << ", reference "
                << Describe(meters[m][1]);
          return where.str();
        }
    }
    pos += n;
  }
  return "";
}

class ReferenceEngineTest : public testing::TestWithParam<Case>
{
};

TEST_P(ReferenceEngineTest, OptimisedEngineEqualsReferenceBitForBit)
{
  const std::string difference = FirstDifference(GetParam(), reference::Mends::All());
  EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceEngineTest, testing::ValuesIn(MakeCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Each deliberate mend of the engine with a case that shows it: with the mend, the reference equals the
// engine; with the mend left out, the reference reads the rules literally (see reference::Mends) and parts
// from it. So the bit test above holds the engine to each mend, and the cases keep reaching them.
TEST(ReferenceEngineMendsTest, EachMendDecidesTheBitsOfItsCase)
{
  struct MendCase
  {
    const char* mend;
    bool reference::Mends::*flag;
    Case c;
  };
  const MendCase kMendCases[] = {
    {"the meter's reduction above full scale", &reference::Mends::meterReductionAboveFullScale, HotSineCase()},
    {"the linked right strip's detector while the left strip is bypassed",
     &reference::Mends::linkedRightDetectorWhileLeftBypassed,
     MakeCase(ModeNamed("LeftBypassed"), 4, Signal::LoudSine, 3, 4)},
    {"the gain computer's floor at 0", &reference::Mends::gainComputerFloorAtZero,
     MakeCase(ModeNamed("HotDetectorResetHalfway"), 0, Signal::LoudSine, 2, 1)},
  };
  for (const MendCase& m : kMendCases)
  {
    SCOPED_TRACE(std::string(m.mend) + ", " + m.c.name);
    const std::string mended = FirstDifference(m.c, reference::Mends::All());
    EXPECT_TRUE(mended.empty()) << mended;
    reference::Mends literal = reference::Mends::All();
    literal.*m.flag = false;
    EXPECT_FALSE(FirstDifference(m.c, literal).empty()) << "the literal reading gives the engine's bits";
  }
}

} // namespace
