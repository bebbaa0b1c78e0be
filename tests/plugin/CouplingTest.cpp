// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "plugin/StripTable.h"
#include "tests/support/PlugFixture.h"

using Coupling = PlugFixture;

namespace
{
// A value inside the range of p that differs from its current value.
double OtherValue(const IParam& p)
{
  // Takes the point 37% of the way through the range, passed through Constrain so that it is a
  // value the parameter can hold. For a range of 0..100 this gives 37.
  const double v = p.Constrain(p.GetMin() + (p.GetMax() - p.GetMin()) * 0.37);
  return v != p.Value() ? v : p.GetMax();
}
} // namespace

TEST_F(Coupling, LinkedChannelControlsMirrorEveryPairBothWays)
{
  for (const ChannelPair& pair : kChannelPairs)
  {
    // Switching the gain link off engages the wet/dry rule, which would move the gains that the
    // later pairs check.
    if (pair.left == kLGainLink)
      continue; // its own rule, below
    // Each pair is checked in both directions, left driving right and right driving left.
    for (const auto& [from, to] : {std::pair{pair.left, pair.right}, std::pair{pair.right, pair.left}})
    {
      SCOPED_TRACE(plug.GetParam(from)->GetName());
      const double v = OtherValue(*plug.GetParam(from));
      HostSet(from, v);
      EXPECT_EQ(V(to), V(from));
    }
  }
}

TEST_F(Coupling, UnlinkedChannelControlsStayApart)
{
  HostSet(kLinkChannelControls, 0);
  for (const ChannelPair& pair : kChannelPairs)
  {
    SCOPED_TRACE(plug.GetParam(pair.left)->GetName());
    const double before = V(pair.right);
    HostSet(pair.left, OtherValue(*plug.GetParam(pair.left)));
    EXPECT_EQ(V(pair.right), before);
  }
}

TEST_F(Coupling, GlobalAndSidechainInputParametersAreNeverMirrored)
{
  // The right sidechain input stays at 3 while the left one changes, even though the channels are
  // linked.
  HostSet(kLSidechainInput, 0);
  EXPECT_EQ(V(kRSidechainInput), 3);
  HostSet(kLinkChannelControls, 0);
  HostSet(kLAttack, 5);
  // After re-linking, the right attack keeps its 20 until the next left change, which is then
  // mirrored (5.5).
  HostSet(kLinkChannelControls, 1); // switching the link on copies nothing by itself
  EXPECT_EQ(V(kRAttack), 20);
  HostSet(kLAttack, 5.5);
  EXPECT_EQ(V(kRAttack), 5.5);
}

TEST_F(Coupling, MirroringRefreshesTheEditor)
{
  editor.Clear();
  HostSet(kLAttack, 5);
  // One mirrored change causes exactly one full refresh. A global parameter such as Clip causes
  // none.
  EXPECT_EQ(editor.FullRefreshes(kNumParams), 1);
  editor.Clear();
  HostSet(kClip, 50);
  EXPECT_EQ(editor.FullRefreshes(kNumParams), 0);
}

TEST_F(Coupling, GainLinkOffKeepsWetPlusDryConstantOnOneChannel)
{
  HostSet(kLinkChannelControls, 0);
  HostSet(kLWetGain, -10);
  // The rule keeps the captured sum -10 + -24 = -34 constant, so dry -20 gives wet -34 - (-20) =
  // -14.
  HostSet(kLGainLink, 0); // captures wet -10, dry -24
  HostSet(kLDryGain, -20);
  EXPECT_DOUBLE_EQ(V(kLWetGain), -14);
  EXPECT_EQ(V(kRWetGain), 0);
  EXPECT_EQ(V(kRDryGain), -24);
  EXPECT_EQ(V(kRGainLink), 1);

  // Remembered gains are unconstrained: a wet gain pushed to its limit comes back.
  HostSet(kLDryGain, -24);
  EXPECT_DOUBLE_EQ(V(kLWetGain), -10);
  // Dry 0 would need wet -34. The wet gain instead stops at -16, but the next step still finds the
  // remembered pair.
  HostSet(kLDryGain, 0);
  EXPECT_EQ(V(kLWetGain), -16);
  HostSet(kLDryGain, -24);
  EXPECT_DOUBLE_EQ(V(kLWetGain), -10);
}

TEST_F(Coupling, GainLinkOffWithLinkedChannelsMovesAllFourGains)
{
  // With the channels linked, the rule runs on both channels. Wet -3 on both gives dry -24 - (-3)
  // = -21 on both, starting from the default wet 0 and dry -24.
  HostSet(kLGainLink, 0);
  EXPECT_EQ(V(kRGainLink), 0); // the switch is mirrored
  HostSet(kLWetGain, -3);
  EXPECT_EQ(V(kRWetGain), -3);
  EXPECT_DOUBLE_EQ(V(kLDryGain), -21);
  EXPECT_DOUBLE_EQ(V(kRDryGain), -21);

  // Right dry -18 gives wet -34... more precisely, it keeps the sum -24 constant: wet -24 - (-18)
  // = -6 on both channels.
  HostSet(kRDryGain, -18); // from the right channel too
  EXPECT_DOUBLE_EQ(V(kLDryGain), -18);
  EXPECT_DOUBLE_EQ(V(kRWetGain), -6);
  EXPECT_DOUBLE_EQ(V(kLWetGain), -6);
}

TEST_F(Coupling, RunningARuleTwiceWithTheSameValueChangesNothingMore)
{
  HostSet(kLGainLink, 0);
  HostSet(kLDryGain, -12);
  const auto once = State();
  // The same value arrives again from the editor and then from the host. Neither the mirroring nor
  // the gain rule may move anything further.
  plug.OnParamChange(kLDryGain, kUI); // the host echoes an editor change
  plug.OnParamChange(kLDryGain, kHost);
  EXPECT_EQ(State(), once);
}

TEST_F(Coupling, GainLinkOnLeavesGainsIndependent)
{
  // With the gain link on, which is the default, a wet change leaves both dry gains at -24.
  HostSet(kLWetGain, 4);
  EXPECT_EQ(V(kLDryGain), -24);
  EXPECT_EQ(V(kRWetGain), 4);
  EXPECT_EQ(V(kRDryGain), -24);
}
