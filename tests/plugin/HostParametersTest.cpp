// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "tests/support/PlugFixture.h"

using HostParameters = PlugFixture;

TEST_F(HostParameters, MasterBypassThenOnePerParameterInIndexOrder)
{
  // The host sees one more parameter than the plug-in has: host index 0 is the master bypass, and
  // plug-in parameter i sits at host index i + 1.
  ASSERT_EQ(host.NHostParameters(), kNumParams + 1);
  AAXParameterInfo info{};
  ASSERT_EQ(host.GetHostParameterInfo(0, info), kAAXSuccess);
  EXPECT_STREQ(info.id, "MasterBypassID");
  EXPECT_STREQ(info.name, "Master Bypass");
  EXPECT_EQ(info.defaultNormalized, 0);
  EXPECT_EQ(info.discrete, 1);

  for (int i = 0; i < kNumParams; ++i)
  {
    const IParam* p = plug.GetParam(i);
    SCOPED_TRACE(p->GetName());
    ASSERT_EQ(host.GetHostParameterInfo(i + 1, info), kAAXSuccess);
    // Identifiers are the decimal string of the host index, so plug-in index 3 ("L Threshold")
    // answers to "4".
    EXPECT_EQ(std::string(info.id), std::to_string(i + 1));
    EXPECT_STREQ(info.name, p->GetName());
    EXPECT_EQ(info.automatable, 1);
    EXPECT_DOUBLE_EQ(info.defaultNormalized, p->ToNormalized(p->GetDefault()));
    const bool isEnum = p->Type() == IParam::kTypeEnum;
    EXPECT_EQ(info.discrete, isEnum ? 1 : 0);
    // Continuous parameters report 128 steps, and enumerations report one step per display text.
    EXPECT_EQ(info.numSteps, isEnum ? p->NDisplayTexts() : 128);
  }
  // One past the last host index is refused.
  EXPECT_EQ(host.GetHostParameterInfo(kNumParams + 1, info), kAAXErrorInvalidParameterID);
}

TEST_F(HostParameters, UnknownIdentifiersAreRefused)
{
  const auto before = State();
  const int32_t changes = host.GetNumberOfChanges();
  // Only the exact decimal string of an existing index matches: "0" is not the bypass's
  // identifier, "47" is past the end, and a leading zero, an empty string, letters, a sign or a
  // trailing space all fail.
  for (const char* id : {"0", "47", "01", "", "abc", "-1", "4 "})
  {
    SCOPED_TRACE(id);
    EXPECT_EQ(host.UpdateParameterNormalizedValue(id, 1.0), kAAXErrorInvalidParameterID);
    double n = 0;
    EXPECT_EQ(host.GetParameterNormalizedValue(id, n), kAAXErrorInvalidParameterID);
  }
  EXPECT_EQ(host.UpdateParameterNormalizedValue(nullptr, 1.0), kAAXErrorInvalidParameterID);
  // A refused identifier leaves no trace: the serialized state and the host's change count are
  // unchanged.
  EXPECT_EQ(State(), before);
  EXPECT_EQ(host.GetNumberOfChanges(), changes);
}

TEST_F(HostParameters, HostChangeStoresQueuesForEditorAndCouples)
{
  const int32_t changes = host.GetNumberOfChanges();
  ASSERT_EQ(host.UpdateParameterNormalizedValue("4", 0.5), kAAXSuccess); // "L Threshold"
  EXPECT_EQ(V(kLThreshold), 18);
  EXPECT_EQ(V(kRThreshold), 18); // coupling ran
  // The update counts as one change even though the coupling also moved "R Threshold".
  EXPECT_EQ(host.GetNumberOfChanges(), changes + 1);

  // Clearing first means only what this tick delivers is inspected.
  editor.Clear();
  plug.OnTimerTick(); // the queued value reaches the editor on the next tick
  ASSERT_FALSE(editor.paramValues.empty());
  EXPECT_EQ(editor.paramValues.front().paramIdx, kLThreshold);
  EXPECT_DOUBLE_EQ(editor.paramValues.front().normalized, 0.5);

  std::string text;
  ASSERT_EQ(host.GetParameterValueString("4", text), kAAXSuccess);
  // Threshold is stored positive and shown negated, so 18 reads "-18.0 dB".
  EXPECT_EQ(text, "-18.0 dB");
  // "40" is plug-in index 39, "L Sync Release", whose default 0 shows as "BUS".
  ASSERT_EQ(host.GetParameterValueString("40", text), kAAXSuccess);
  EXPECT_EQ(text, "BUS");
  ASSERT_EQ(host.GetParameterValueString(kMasterBypassID, text), kAAXSuccess);
  EXPECT_EQ(text, "on");

  EXPECT_EQ(host.UpdateParameterNormalizedValue("26", 0.3), kAAXSuccess); // "OverSampling": 1.2 snaps to 1
  EXPECT_EQ(V(kOverSampling), 1);
}

TEST_F(HostParameters, EditorChangeTellsTheHost)
{
  plug.SetParameterValue(kLAttack, 0.25);
  double n = 0;
  // "6" is "L Attack" (index 5): a value set from the editor side is what the host reads back.
  ASSERT_EQ(host.GetParameterNormalizedValue("6", n), kAAXSuccess);
  EXPECT_DOUBLE_EQ(n, plug.GetParam(kLAttack)->GetNormalized());
  EXPECT_EQ(V(kRAttack), V(kLAttack)); // coupling ran with the editor as source
}

TEST_F(HostParameters, MasterBypassIsTheHostsOwn)
{
  const auto before = State();
  // The master bypass lives in the host layer, so setting it leaves the plug-in's serialized state
  // untouched.
  ASSERT_EQ(host.UpdateParameterNormalizedValue(kMasterBypassID, 1.0), kAAXSuccess);
  EXPECT_TRUE(host.GetMasterBypass());
  EXPECT_EQ(State(), before);
}
