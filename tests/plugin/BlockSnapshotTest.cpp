// SPDX-License-Identifier: GPL-3.0-or-later
// The block snapshot's reading of the stored values, one parameter at a time from the defaults:
// switches and list entries truncated and read as what they mean (values outside a list
// included), gains, levels and percentages converted, each strip from its own parameter.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bench/EngineConfigs.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/ParameterTable.h"
#include "plugin/StripTable.h"
#include "tests/dsp/EngineSettings.h"

namespace
{
using dsp::EKeySource;

template <class T>
struct Reading
{
  double value;
  T expected;
};

// The snapshot of the defaults with one parameter set to value.
dsp::BlockParams With(int param, double value)
{
  std::array<double, kNumParams> v;
  for (const ParamSpec& row : kParamTable)
    v[row.index] = row.defaultVal;
  v[param] = value;
  return MakeBlockParams(v.data());
}

template <class T>
void ExpectReading(const T& actual, const T& expected)
{
  if constexpr (std::is_same_v<T, double>)
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected));
  else
    EXPECT_EQ(actual, expected);
}

std::string Trace(int param, double value)
{
  return std::string(kParamTable[param].name) + " = " + std::to_string(value);
}

template <class T>
void ExpectGlobal(EParams param, T dsp::BlockParams::*field, std::initializer_list<Reading<T>> readings)
{
  for (const Reading<T>& r : readings)
  {
    SCOPED_TRACE(Trace(param, r.value));
    ExpectReading(With(param, r.value).*field, r.expected);
  }
}

// Each strip from its own parameter: the other strip keeps its default reading.
template <class T>
void ExpectStrip(const StripParamSpec& row, T dsp::StripParams::*field, std::initializer_list<Reading<T>> readings)
{
  const dsp::BlockParams defaults = With(kPower, 1);
  for (int s = 0; s < 2; ++s)
  {
    for (const Reading<T>& r : readings)
    {
      SCOPED_TRACE(Trace(row.Of(s), r.value));
      const dsp::BlockParams p = With(row.Of(s), r.value);
      ExpectReading(p.strip[s].*field, r.expected);
      ExpectReading(p.strip[1 - s].*field, defaults.strip[1 - s].*field);
    }
  }
}

double DbToFactor(double db) { return std::pow(10.0, db / 20.0); }

// Every field of a snapshot, to compare two.
auto Fields(const dsp::StripParams& s)
{
  return std::tie(s.wetGain, s.dryGain, s.thresholdGain, s.attackMs, s.releaseMs, s.sidechainHz, s.wetSat, s.drySat,
                  s.sidechainBlend, s.syncReleaseBeats, s.keySource, s.runs, s.feedForward, s.filterBeforeDetector,
                  s.autoRelease);
}
auto Fields(const dsp::BlockParams& p)
{
  return std::tie(p.clipAmount, p.temphAmount, p.levelCalibrationGain, p.inputGain, p.outputGain,
                  p.noiseAmountSquared, p.overSampling, p.powered, p.linked, p.midSide, p.delta);
}
} // namespace

TEST(BlockSnapshot, ReadsTheGlobalSwitchesTruncated)
{
  using P = dsp::BlockParams;
  // "Power" is read as int(1 - value): it is on while that truncates to 0.
  ExpectGlobal<bool>(kPower, &P::powered, {{1, true}, {0, false}, {0.5, true}, {1.9, true}, {2, false}, {-0.5, false}});
  // "Channel Link" 1 makes the strips independent; every other reading links them.
  ExpectGlobal<bool>(kChannelLink, &P::linked,
                     {{0, true}, {1, false}, {0.5, true}, {1.9, false}, {2, true}, {-1, true}});
  ExpectGlobal<bool>(kMidSideMode, &P::midSide, {{0, false}, {1, true}, {0.99, false}, {1.5, true}, {2, false}});
  ExpectGlobal<bool>(kDelta, &P::delta, {{0, false}, {1, true}, {1.5, true}, {2, false}, {-1, false}});
  ExpectGlobal<int>(kOverSampling, &P::overSampling, {{0, 0}, {2.6, 2}, {4, 4}, {7, 7}});
}

TEST(BlockSnapshot, ReadsTheStripSwitchesTruncated)
{
  using S = dsp::StripParams;
  // "Bypass" is read as int(1 - value): the strip runs while that truncates to 0.
  ExpectStrip<bool>(StripRow("Bypass"), &S::runs, {{1, true}, {0, false}, {0.5, true}, {2, false}, {-0.5, false}});
  // "FeedBack" 1 is feed-forward detection, 0 feedback; any other reading is feed-forward.
  ExpectStrip<bool>(StripRow("FeedBack"), &S::feedForward,
                    {{1, true}, {0, false}, {0.5, false}, {2, true}, {-1, true}});
  ExpectStrip<bool>(StripRow("Sidechain Feedback Mode"), &S::filterBeforeDetector,
                    {{0, false}, {1, true}, {1.5, true}, {2, false}});
  ExpectStrip<bool>(StripRow("Auto Release"), &S::autoRelease, {{0, false}, {1, true}, {2, false}});
}

TEST(BlockSnapshot, ReadsTheListsWithTheirFallbacks)
{
  using S = dsp::StripParams;
  // Outside "ch 1" .. "ext 2" the strip hears its own channel.
  ExpectStrip<EKeySource>(StripRow("Sidechain Input"), &S::keySource,
                          {{0, EKeySource::kChannel1}, {1, EKeySource::kChannel2}, {2, EKeySource::kExt1},
                           {3, EKeySource::kExt2}, {3.9, EKeySource::kExt2}, {-0.5, EKeySource::kChannel1},
                           {4, EKeySource::kOwnChannel}, {-1, EKeySource::kOwnChannel}, {7, EKeySource::kOwnChannel}});
  // "1/1" .. "1/32" in beats of a 4/4 bar; "BUS" and values outside the list synchronise nothing.
  ExpectStrip<std::optional<double>>(StripRow("Sync Release"), &S::syncReleaseBeats,
                                     {{0, std::nullopt}, {0.9, std::nullopt}, {1, 4.0}, {2, 2.0}, {3, 1.0}, {4, 0.5},
                                      {5, 0.25}, {6, 0.125}, {6.9, 0.125}, {7, std::nullopt}, {-1, std::nullopt}});
}

TEST(BlockSnapshot, ConvertsGainsLevelsAndPercentages)
{
  using P = dsp::BlockParams;
  using S = dsp::StripParams;
  ExpectGlobal<double>(kInputGain, &P::inputGain, {{0, 1.0}, {6, DbToFactor(6)}, {-16, DbToFactor(-16)}});
  ExpectGlobal<double>(kOutputGain, &P::outputGain, {{0, 1.0}, {-6, DbToFactor(-6)}});
  // A level below full scale: the value in dB is negated.
  ExpectGlobal<double>(kLevelCalibration, &P::levelCalibrationGain,
                       {{-0.0, 1.0}, {-12, DbToFactor(12)}, {4, DbToFactor(-4)}});
  ExpectGlobal<double>(kClip, &P::clipAmount, {{0, 0.0}, {50, 0.5}, {100, 1.0}});
  ExpectGlobal<double>(kTemph, &P::temphAmount, {{30, 0.3}});
  ExpectGlobal<double>(kNoiseAmount, &P::noiseAmountSquared, {{0.3, 0.09}, {1, 1.0}, {0, 0.0}});
  ExpectStrip<double>(StripRow("Wet Gain"), &S::wetGain, {{0, 1.0}, {-16, DbToFactor(-16)}, {8, DbToFactor(8)}});
  ExpectStrip<double>(StripRow("Dry Gain"), &S::dryGain, {{-24, DbToFactor(-24)}, {0, 1.0}});
  ExpectStrip<double>(StripRow("Threshold"), &S::thresholdGain, {{0, 1.0}, {20, 0.1}, {36, DbToFactor(-36)}});
  ExpectStrip<double>(StripRow("Attack"), &S::attackMs, {{0.2, 0.2}, {40, 40.0}});
  ExpectStrip<double>(StripRow("Release"), &S::releaseMs, {{50, 50.0}, {2000, 2000.0}});
  ExpectStrip<double>(StripRow("Sidechain"), &S::sidechainHz, {{150, 150.0}});
  ExpectStrip<double>(StripRow("Wet Sat"), &S::wetSat, {{50, 0.5}});
  ExpectStrip<double>(StripRow("Dry Sat"), &S::drySat, {{100, 1.0}});
  ExpectStrip<double>(StripRow("Sidechain blend"), &S::sidechainBlend, {{40, 0.4}});
}

// The engine's tests write their settings directly as snapshots (tests/dsp/EngineSettings.h); the
// benchmarks give the same configurations as parameter values (bench/EngineConfigs.h). The plug-in
// must make exactly those snapshots of those values, so that the engine is tested on what it gets.
TEST(BlockSnapshot, IsTheEngineTestsSettingsForTheBenchmarksValues)
{
  struct Row
  {
    std::string name;
    engineconfigs::Values values;
    dsp::BlockParams settings;
  };
  std::vector<Row> rows = {{"defaults", engineconfigs::DefaultValues(), dsptest::DefaultSettings()}};
  for (int os = 0; os <= 4; ++os)
    rows.push_back({"all stages, OverSampling " + std::to_string(os), engineconfigs::AllStagesValues(os),
                    dsptest::AllStagesSettings(os)});
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const dsp::BlockParams p = MakeBlockParams(row.values.data());
    EXPECT_EQ(Fields(p), Fields(row.settings));
    for (int s = 0; s < 2; ++s)
      EXPECT_EQ(Fields(p.strip[s]), Fields(row.settings.strip[s])) << "strip " << s;
  }
}
