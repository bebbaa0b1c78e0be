// SPDX-License-Identifier: GPL-3.0-or-later
// The state property and the factory presets through the LV2 state interface and lilv.

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "framework/aax/IPlugAAX.h"
#include "hosts/cli/DemoSignal.h"
#include "plugin/Parameters.h"
#include "plugin/Tidelark.h"
#include "tests/hosts/lv2/LilvHost.h"

namespace
{
std::vector<uint64_t> Bits(const std::vector<double>& values)
{
  std::vector<uint64_t> bits;
  for (const double v : values)
    bits.push_back(std::bit_cast<uint64_t>(v));
  return bits;
}

std::vector<double> CoreValues(const Tidelark& plug)
{
  std::vector<double> values;
  for (int i = 0; i < kNumParams; ++i)
    values.push_back(plug.Value(i));
  return values;
}

StereoFloat DemoSeconds(double seconds)
{
  const AudioBuffer demo = MakeDemoSignal();
  const auto n = static_cast<size_t>(seconds * demo.sampleRateHz);
  StereoFloat in;
  for (size_t i = 0; i < n; ++i)
  {
    in.l.push_back(static_cast<float>(demo.channels[0][i]));
    in.r.push_back(static_cast<float>(demo.channels[1][i]));
  }
  return in;
}

// Host changes that start the coupling: linked channels mirror, the gain link compensates.
void SetCoupledPorts(LV2TestInstance& host)
{
  host.Control(kLThreshold) = 22.5f;
  host.Control(kLGainLink) = 0.0f;
  host.Control(kLWetGain) = 3.0f;
  host.Control(kTemph) = 35.0f;
  host.Control(kOverSampling) = 1.0f;
  host.Control(kLevelCalibration) = -3.3f;
}
} // namespace

TEST(LV2State, SavesTheParameterValuesAsOneChunkOf368Bytes)
{
  LV2TestInstance host;
  SetCoupledPorts(host);
  host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);

  Tidelark core; // the same host changes, in index order, on the core
  for (const int idx : {kLWetGain, kLThreshold, kTemph, kOverSampling, kLGainLink, kLevelCalibration})
  {
    core.GetParam(idx)->Set(static_cast<double>(host.Control(idx)));
    core.OnParamChange(idx, kHost);
  }
  std::vector<uint8_t> expected;
  core.SerializeState(expected);
  ASSERT_EQ(expected.size(), 368u);
  EXPECT_EQ(host.SaveState(), expected);
  EXPECT_EQ(host.Params()[kRThreshold], 22.5f); // mirrored by the coupling ...
  EXPECT_EQ(host.Control(kRThreshold), 0.0f);   // ... and not written into the host's port
}

TEST(LV2State, RestoredIntoAFreshInstanceGivesTheSameValuesAndOutputBitForBit)
{
  const StereoFloat in = DemoSeconds(1.0);
  LV2TestInstance original;
  SetCoupledPorts(original);
  const StereoFloat expected = original.Process(in, 256);
  const std::vector<uint8_t> state = original.SaveState();

  // A host restores the state, then sets its saved port values (which lack the coupling's values).
  LV2TestInstance restored;
  restored.RestoreState(state);
  for (int i = 0; i < kNumParams; ++i)
    restored.Control(i) = original.Control(i);
  EXPECT_EQ(restored.SaveState(), state);
  const StereoFloat out = restored.Process(in, 256);
  EXPECT_EQ(restored.SaveState(), state);
  EXPECT_EQ(out.l, expected.l);
  EXPECT_EQ(out.r, expected.r);
  EXPECT_EQ(Bits(restored.Params()), Bits(original.Params()));
}

TEST(LV2State, AValueChangedAfterARestoreIsAHostChange)
{
  LV2TestInstance host;
  host.RestoreState(LV2TestInstance().SaveState());
  host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  host.Control(kLAttack) = 7.5f;
  host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(host.Params()[kLAttack], 7.5);
  EXPECT_EQ(host.Params()[kRAttack], 7.5); // linked
}

TEST(LV2Presets, EveryPresetRecallsExactlyTheCoresValues)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  LV2TestInstance host;
  SetCoupledPorts(host); // recalls must not depend on what came before
  host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  const std::vector<std::string> uris = w.PresetUris();
  ASSERT_EQ(uris.size(), 21u);
  for (int recall = 0; recall < 42; ++recall)
  {
    const int slot = recall % 21;
    const bool portsOneRunLate = recall >= 21;
    SCOPED_TRACE(uris[slot] + (portsOneRunLate ? ", port values one run late" : ""));
    Tidelark core;
    ASSERT_TRUE(core.RestorePreset(slot));
    const std::vector<double> expected = CoreValues(core);

    host.LoadPreset(uris[slot], portsOneRunLate);
    EXPECT_EQ(Bits(host.Params()), Bits(expected));
    for (int i = 0; i < kNumParams; ++i)
      EXPECT_EQ(host.Control(i), static_cast<float>(expected[i])) << i; // the preset's port values
    host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Bits(host.Params()), Bits(expected)); // equal port values start no coupling
  }
}

// A value the host sets around a restore, before the restore or after it, before the instance's
// first run or between runs, is a host change: it is applied with its coupling (the channels are
// linked, so the right strip follows). A port the host leaves alone keeps the restored value.
TEST(LV2State, AValueTheHostSetsAroundARestoreIsApplied)
{
  LV2TestInstance source;
  source.Control(kLThreshold) = 10.0f;
  source.Control(kClip) = 12.0f;
  source.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  const std::vector<uint8_t> state = source.SaveState();
  ASSERT_EQ(source.Params()[kRThreshold], 10.0);

  for (const bool setFirst : {true, false})
  {
    for (const bool ranBefore : {false, true})
    {
      SCOPED_TRACE(testing::Message() << (setFirst ? "set, then restore" : "restore, then set")
                                      << (ranBefore ? ", between runs" : ", before the first run"));
      LV2TestInstance host;
      if (ranBefore)
      {
        host.Control(kLAttack) = 7.5f;
        host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
      }
      if (setFirst)
        host.Control(kLThreshold) = 30.0f;
      host.RestoreState(state);
      if (!setFirst)
        host.Control(kLThreshold) = 30.0f;
      host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
      const std::vector<double> values = host.Params();
      EXPECT_EQ(values[kLThreshold], 30.0);
      EXPECT_EQ(values[kRThreshold], 30.0); // linked
      EXPECT_EQ(values[kClip], 12.0);       // restored; the host's port was left alone
      EXPECT_EQ(values[kLAttack], 20.0);    // restored, over the value applied before
    }
  }
}

// A host restore takes exactly a saved state's 368 bytes: any other size, the empty or
// undecodable base64 that a host reads from a file, and a host chunk record without data are
// refused, and every parameter keeps its value ("Power" stays on).
TEST(LV2State, AChunkOfAnotherSizeOrWithoutDataIsRefusedAndChangesNothing)
{
  const std::string stateTurtle = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
                                  "<urn:tidelark:test:state> a pset:Preset ;\n"
                                  "    lv2:appliesTo <urn:com.Quillmere:Tidelark> ;\n"
                                  "    state:state [ <urn:com.Quillmere:Tidelark#state> \"";
  struct Case
  {
    const char* name;
    size_t bytes;         // a chunk of this many bytes through the state interface, ...
    const char* base64;   // ... or this base64 text read by lilv, ...
    bool nullRecord;      // ... or the plug-in library's chunk record without data
  };
  const Case cases[] = {
    {"0 bytes", 0, nullptr, false},         {"1 byte", 1, nullptr, false},
    {"15 bytes", 15, nullptr, false},       {"16 bytes", 16, nullptr, false},
    {"367 bytes", 367, nullptr, false},     {"369 bytes", 369, nullptr, false},
    {"empty base64", 0, "", false},         {"undecodable base64", 0, "!!!!", false},
    {"null record data", 0, nullptr, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.nullRecord)
    {
      Tidelark plug;
      IPlugAAX aax(plug, plug);
      plug.GetParam(kLThreshold)->Set(12.0);
      const std::vector<double> before = CoreValues(plug);
      AAXChunkRecord record{};
      record.chunkID = plug.GetConfig().uniqueID;
      record.size = 368;
      EXPECT_EQ(aax.SetChunk(record.chunkID, record), kAAXErrorNullArgument);
      EXPECT_EQ(Bits(CoreValues(plug)), Bits(before));
      EXPECT_EQ(aax.GetNumberOfChanges(), 0);
      continue;
    }
    LV2TestInstance host;
    SetCoupledPorts(host);
    host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    const std::vector<double> before = host.Params();
    if (c.base64)
    {
      ASSERT_TRUE(host.RestoreTurtleState(stateTurtle + c.base64 + "\"^^xsd:base64Binary ] .\n"));
    }
    else
    {
      // Zero bytes, or the start of a saved state followed by zeros: Power off if it were read.
      std::vector<uint8_t> chunk(c.bytes, 0);
      EXPECT_NE(host.TryRestoreState(chunk), LV2_STATE_SUCCESS);
    }
    EXPECT_EQ(Bits(host.Params()), Bits(before));
    host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Bits(host.Params()), Bits(before));
  }
}
