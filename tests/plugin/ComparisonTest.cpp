// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/IPluginBase.h"
#include "plugin/Comparison.h"
#include "tests/support/PlugFixture.h"

namespace
{
// The state with "Comparison slot" set to slot.
std::vector<uint8_t> WithSlot(std::vector<uint8_t> state, int slot)
{
  std::vector<uint8_t> encoded;
  AppendDoubleLE(encoded, slot);
  std::copy(encoded.begin(), encoded.end(), state.begin() + 8 * kComparisonSlot);
  return state;
}
} // namespace

using ABComparison = PlugFixture;

TEST_F(ABComparison, SwitchingKeepsTwoSettings)
{
  const auto initial = State();
  HostSet(kComparisonSlot, 1); // B starts as a copy of A
  EXPECT_EQ(plug.GetComparison().CurrentSlot(), 1);
  EXPECT_EQ(WithSlot(State(), 0), initial);

  HostSet(kLThreshold, 20);
  HostSet(kComparisonSlot, 0);
  EXPECT_EQ(V(kLThreshold), 0);
  EXPECT_EQ(V(kComparisonSlot), 0);
  EXPECT_EQ(plug.GetComparison().CurrentSlot(), 0);
  HostSet(kComparisonSlot, 1);
  EXPECT_EQ(V(kLThreshold), 20);
  EXPECT_EQ(V(kRThreshold), 20);
}

TEST_F(ABComparison, DeltaAndPluginScaleAreNotCompared)
{
  HostSet(kComparisonSlot, 1);
  HostSet(kDelta, 1);
  plug.SetParamDirect(kPluginScale, 1.5);
  HostSet(kClip, 40);
  HostSet(kComparisonSlot, 0);
  EXPECT_EQ(V(kDelta), 1);
  EXPECT_EQ(V(kPluginScale), 1.5);
  EXPECT_EQ(V(kClip), 0);
}

TEST_F(ABComparison, SameSlotAgainChangesNothing)
{
  HostSet(kLAttack, 3);
  const auto before = State();
  HostSet(kComparisonSlot, 0);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(plug.GetComparison().Stored(0, kLAttack), 3);
}

TEST_F(ABComparison, CopyIntoTheLiveSlotIsHeardAtOnce)
{
  HostSet(kClip, 10);           // A: clip 10
  HostSet(kComparisonSlot, 1);  // B live
  HostSet(kClip, 70);           // B: clip 70
  editor.Clear();
  plug.CopySlotAToB();
  EXPECT_EQ(V(kClip), 10);
  EXPECT_EQ(editor.FullRefreshes(kNumParams), 1);
  HostSet(kComparisonSlot, 0);
  EXPECT_EQ(V(kClip), 10);
}

TEST_F(ABComparison, CopyIntoTheStoredSlotOnlyChangesStorage)
{
  HostSet(kComparisonSlot, 1);
  HostSet(kClip, 70); // B: 70
  HostSet(kComparisonSlot, 0);
  HostSet(kClip, 20); // A live: 20, never left since
  plug.CopySlotAToB(); // a live source gives its live values
  EXPECT_EQ(V(kClip), 20);
  EXPECT_EQ(plug.GetComparison().Stored(1, kClip), 20);
  HostSet(kComparisonSlot, 1);
  EXPECT_EQ(V(kClip), 20);
}

TEST_F(ABComparison, CopyFromAnUncapturedSlotNeverClampsToMinimum)
{
  const auto before = State();
  plug.CopySlotBToA(); // B was never captured: its entries stand for the live values
  EXPECT_EQ(State(), before);
  for (int i = 0; i < kNumParams; ++i)
  {
    if (Comparison::IsCompared(i))
    {
      EXPECT_NE(plug.GetComparison().Stored(0, i), Comparison::kUncaptured) << i;
    }
  }
}

TEST_F(ABComparison, RestoreAdoptsTheRestoredSlotWithoutSwapping)
{
  HostSet(kComparisonSlot, 1);
  HostSet(kClip, 55); // B: 55, A stored: 0
  auto saved = State();
  HostSet(kComparisonSlot, 0);
  ASSERT_EQ(V(kClip), 0);

  plug.UnserializeParams(saved.data(), saved.size(), 0);
  EXPECT_EQ(V(kClip), 55);                            // the restored settings are heard
  EXPECT_EQ(plug.GetComparison().CurrentSlot(), 1);   // and B is current
  EXPECT_EQ(plug.GetComparison().Stored(0, kClip), 0); // A's storage is untouched
  HostSet(kComparisonSlot, 0);
  EXPECT_EQ(V(kClip), 0);

  ASSERT_TRUE(plug.RestorePreset(5)); // a factory preset stores slot A
  EXPECT_EQ(plug.GetComparison().CurrentSlot(), 0);
  EXPECT_EQ(V(kTemph), 52);
}
