// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <string>

#include "framework/plug/IPluginBase.h"
#include "plugin/FactoryPresets.h"
#include "plugin/ParameterTable.h"
#include "tests/support/PlugFixture.h"

using FactoryPresets = PlugFixture;

namespace
{
// Reads parameter idx's 8-byte little-endian double from the chunk. A 368-byte chunk holds 46 of
// them.
double StoredValue(const IPreset& preset, int idx) { return ReadDoubleLE(preset.mChunk.data() + 8 * idx); }
} // namespace

TEST_F(FactoryPresets, ConstructorFillsTheFirst21SlotsInOrder)
{
  ASSERT_EQ(plug.NPresets(), 40);
  EXPECT_STREQ(plug.GetPresetName(0), "Factory default");
  EXPECT_STREQ(plug.GetPresetName(13), "VESKORAN Working hard - hardly working");
  EXPECT_STREQ(plug.GetPresetName(20), "Loud Stereo Driver");
  // All 40 slots are checked. Those below kNumFactoryPresets must be initialized with their listed
  // names, and the rest left uninitialized and named "empty".
  for (int slot = 0; slot < 40; ++slot)
  {
    SCOPED_TRACE(slot);
    const IPreset& preset = plug.GetPreset(slot);
    EXPECT_EQ(preset.mInitialized, slot < kNumFactoryPresets);
    if (slot >= kNumFactoryPresets)
    {
      EXPECT_EQ(preset.mName, "empty");
      continue;
    }
    EXPECT_EQ(preset.mName, kFactoryPresets[slot].name);
    ASSERT_EQ(preset.mChunk.size(), 368u);
  }
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
}

// Bits are compared rather than values, so a stored -0.0 or an out-of-range value must match
// exactly. A parameter missing from kFactoryPresetParams must hold its default.
TEST_F(FactoryPresets, SlotsHoldTheListedValuesUnconstrainedAndDefaultsElsewhere)
{
  for (int slot = 0; slot < kNumFactoryPresets; ++slot)
  {
    const IPreset& preset = plug.GetPreset(slot);
    for (int i = 0; i < kNumParams; ++i)
    {
      SCOPED_TRACE(preset.mName + " / " + plug.GetParam(i)->GetName());
      double expected = plug.GetParam(i)->GetDefault();
      // If a parameter appeared twice in kFactoryPresetParams, its last entry would set the
      // expected value.
      for (size_t k = 0; k < kFactoryPresetParams.size(); ++k)
      {
        if (kFactoryPresetParams[k] == i)
          expected = kFactoryPresets[slot].values[k];
      }
      EXPECT_EQ(Bits(StoredValue(preset, i)), Bits(expected));
    }
  }
  // Stored values are not constrained: 110 is kept here, and slot 0 stores sidechain 0 and a
  // negative-zero wet gain.
  EXPECT_EQ(StoredValue(plug.GetPreset(17), kLWetSat), 110); // out of range, stored as given
  EXPECT_EQ(StoredValue(plug.GetPreset(0), kLSidechain), 0);
  EXPECT_TRUE(std::signbit(StoredValue(plug.GetPreset(0), kLWetGain)));
}

TEST_F(FactoryPresets, RecallConstrainsValues)
{
  ASSERT_TRUE(plug.RestorePreset(17)); // "LUFS: -18 In -10 Out"
  // Recall constrains values: slot 17's stored 110 comes back as 100.
  EXPECT_EQ(V(kLWetSat), 100);
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 17);

  ASSERT_TRUE(plug.RestorePreset(0));
  // Slot 0's stored sidechain 0 comes back as 10 on both channels, while the sign of the
  // negative-zero wet gains survives.
  EXPECT_EQ(V(kLSidechain), 10);
  EXPECT_EQ(V(kRSidechain), 10);
  EXPECT_EQ(V(kLevelCalibration), 0);
  EXPECT_TRUE(std::signbit(V(kLWetGain)));
  EXPECT_TRUE(std::signbit(V(kRWetGain)));
}

// A recall reproduces the stored right-channel values although every preset links the channels.
TEST_F(FactoryPresets, RecallKeepsStoredRightChannelValues)
{
  struct Case
  {
    int slot;
    EParams idx;
    double expected;
  };
  const Case cases[] = {
    {7, kRWetGain, -3.3},    {7, kRDryGain, -4},   {7, kRThreshold, 29.2}, {7, kRAttack, 12.1},
    {7, kRRelease, 188},     {7, kRWetSat, 16},    {7, kLThreshold, 15.2}, {13, kRRelease, 1120},
    {14, kRRelease, 67},     {14, kRFeedBack, 1},  {14, kLFeedBack, 0},    {17, kRWetSat, 11},
    {18, kRFeedBack, 1},     {20, kRFeedBack, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(plug.GetPresetName(c.slot)) + " / " + plug.GetParam(c.idx)->GetName());
    // Each case restores its slot again, so values left over from an earlier case cannot satisfy
    // the check.
    ASSERT_TRUE(plug.RestorePreset(c.slot));
    EXPECT_DOUBLE_EQ(V(c.idx), c.expected);
  }
}

TEST_F(FactoryPresets, RecallingAnUnmadeSlotMakesAUserPreset)
{
  HostSet(kLAttack, 7);
  editor.Clear();
  // Restoring a slot that was never made stores the current state there instead, named "user
  // preset" and numbered in order of creation: slot 25 becomes 1 and slot 30 becomes 2.
  ASSERT_TRUE(plug.RestorePreset(25));
  EXPECT_EQ(plug.GetPreset(25).mName, "user preset 1");
  EXPECT_TRUE(plug.GetPreset(25).mInitialized);
  EXPECT_EQ(plug.GetPreset(25).mChunk, State());
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 25);
  EXPECT_EQ(editor.FullRefreshes(kNumParams), 1);

  ASSERT_TRUE(plug.RestorePreset(30));
  EXPECT_EQ(plug.GetPreset(30).mName, "user preset 2");

  HostSet(kLAttack, 9);
  // Once made, the slot is a real preset: restoring it brings back attack 7 over the live 9.
  ASSERT_TRUE(plug.RestorePreset(25)); // now a made slot: restores its values
  EXPECT_EQ(V(kLAttack), 7);
}

TEST_F(FactoryPresets, UnknownSlotsAreRefused)
{
  // Slots outside 0..39 are refused and leave the current preset at 0.
  for (int slot : {-1, 40, 1000})
  {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(plug.RestorePreset(slot));
  }
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
  EXPECT_STREQ(plug.GetPresetName(40), "");
}
