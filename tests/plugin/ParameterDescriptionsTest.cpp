// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter descriptions: one sentence per parameter, a name for every value of every switch
// and of "OverSampling", and each switch's names read the right way round, against what the
// engine's snapshot or the coupling does with that value.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dsp/SubSteps.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/ParameterDescriptions.h"
#include "plugin/ParameterTable.h"
#include "tests/support/PlugFixture.h"

namespace
{
// The snapshot of the defaults with one parameter set to value.
dsp::BlockParams With(int param, double value)
{
  std::array<double, kNumParams> v;
  for (const ParamSpec& row : kParamTable)
    v[row.index] = row.defaultVal;
  v[param] = value;
  return MakeBlockParams(v.data());
}

std::string NameOf(int param, int value) { return DescribeParam(param).valueNames[static_cast<size_t>(value)]; }
} // namespace

TEST(ParameterDescriptions, EveryParameterHasOneSentence)
{
  for (const ParamSpec& row : kParamTable)
  {
    SCOPED_TRACE(row.name);
    const std::string_view comment = DescribeParam(row.index).comment;
    ASSERT_GT(comment.size(), 10u);
    EXPECT_TRUE(comment.front() >= 'A' && comment.front() <= 'Z');
    EXPECT_EQ(comment.back(), '.');
    EXPECT_EQ(comment.find(". "), std::string_view::npos);
  }
}

TEST(ParameterDescriptions, EveryWholeValueOfASwitchOrOverSamplingHasAName)
{
  for (const ParamSpec& row : kParamTable)
  {
    SCOPED_TRACE(row.name);
    const size_t names = DescribeParam(row.index).valueNames.size();
    if (row.type == IParam::kTypeInt)
    {
      EXPECT_EQ(row.minVal, 0.0);
      EXPECT_EQ(names, static_cast<size_t>(row.maxVal) + 1);
    }
    else
      EXPECT_EQ(names, 0u); // a continuous parameter, or an enumeration named by its display texts
  }
}

TEST(ParameterDescriptions, ASwitchsNamesSayWhatTheEngineDoesWithTheValue)
{
  struct Case
  {
    EParams param;
    const char* nameWhenItDoes; // the name of the value with which the engine does what
    bool (*does)(const dsp::BlockParams& p);
  };
  const Case cases[] = {
    {kPower, "on", [](const dsp::BlockParams& p) { return p.powered; }},
    {kLBypass, "active", [](const dsp::BlockParams& p) { return p.strip[0].runs; }},
    {kRBypass, "active", [](const dsp::BlockParams& p) { return p.strip[1].runs; }},
    {kChannelLink, "on", [](const dsp::BlockParams& p) { return p.linked; }},
    {kMidSideMode, "M/S", [](const dsp::BlockParams& p) { return p.midSide; }},
    {kDelta, "on", [](const dsp::BlockParams& p) { return p.delta; }},
    {kLFeedBack, "FF (feed-forward)", [](const dsp::BlockParams& p) { return p.strip[0].feedForward; }},
    {kRFeedBack, "FF (feed-forward)", [](const dsp::BlockParams& p) { return p.strip[1].feedForward; }},
    {kLSidechainFeedbackMode, "on", [](const dsp::BlockParams& p) { return p.strip[0].filterBeforeDetector; }},
    {kRSidechainFeedbackMode, "on", [](const dsp::BlockParams& p) { return p.strip[1].filterBeforeDetector; }},
    {kLAutoRelease, "on", [](const dsp::BlockParams& p) { return p.strip[0].autoRelease; }},
    {kRAutoRelease, "on", [](const dsp::BlockParams& p) { return p.strip[1].autoRelease; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(kParamTable[c.param].name);
    for (int v = 0; v <= 1; ++v)
      EXPECT_EQ(NameOf(c.param, v) == c.nameWhenItDoes, c.does(With(c.param, v))) << "value " << v;
  }
}

TEST(ParameterDescriptions, OverSamplingIsNamedByTheEnginesSubStepsPerSample)
{
  for (int v = 0; v <= 4; ++v)
    EXPECT_EQ(NameOf(kOverSampling, v), std::to_string(dsp::SubStepsForOversampling(v, 0)) + "\u00d7");
}

using ParameterDescriptionsCoupling = PlugFixture;

// The two switches only the coupling reads: "Link Channel Controls" on mirrors a left control
// into its right partner; a gain link off makes a dry gain change move the wet gain.
TEST_F(ParameterDescriptionsCoupling, TheCouplingSwitchesNamesSayWhatTheCouplingDoes)
{
  for (int v = 0; v <= 1; ++v)
  {
    SCOPED_TRACE(v);
    HostSet(kLinkChannelControls, v);
    HostSet(kLAttack, 5.0 + v);
    EXPECT_EQ(NameOf(kLinkChannelControls, v) == "on", V(kRAttack) == V(kLAttack));

    HostSet(kLinkChannelControls, 0);
    HostSet(kLGainLink, v);
    const double wet = V(kLWetGain);
    HostSet(kLDryGain, V(kLDryGain) + 4.0);
    EXPECT_EQ(NameOf(kLGainLink, v) == "on", V(kLWetGain) == wet);
  }
}

TEST(ParameterDescriptions, OnlyTheEditorsOwnStateIsKeptFromAutomation)
{
  for (const ParamSpec& row : kParamTable)
    EXPECT_EQ(DescribeParam(row.index).editorState, row.index == kPluginScale || row.index == kComparisonSlot)
      << row.name;
}

TEST(ParameterDescriptions, AStripsRightParameterSharesItsLeftPartnersDescription)
{
  EXPECT_EQ(&DescribeParam(kRThreshold), &DescribeParam(kLThreshold));
  EXPECT_EQ(&DescribeParam(kRSidechainInput), &DescribeParam(kLSidechainInput));
  EXPECT_NE(&DescribeParam(kClip), &DescribeParam(kTemph));
}
