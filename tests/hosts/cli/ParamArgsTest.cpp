// SPDX-License-Identifier: GPL-3.0-or-later
// --set NAME=VALUE as the tool reads it: names in any case and as LV2 port symbols, values as
// stored, as the editor shows them (with their unit, negated where the editor negates) and as
// the texts the parameter or the editor shows; wrong signs refused; the nearest names and texts
// offered for unknown ones.

#include <gtest/gtest.h>

#include "hosts/cli/ParamArgs.h"
#include "hosts/cli/Suggestions.h"
#include "plugin/Parameters.h"
#include "plugin/Tidelark.h"

namespace
{
TEST(ParamArgs, NamesAndValuesInEveryFormTheToolTakes)
{
  struct Case
  {
    const char* text;
    int paramIdx;
    double value;
  };
  const Case cases[] = {
    // Names: display name, any case, LV2 port symbol, spaces around, index.
    {"L Threshold=18", kLThreshold, 18.0},
    {"l threshold=18", kLThreshold, 18.0},
    {"l_threshold=18", kLThreshold, 18.0},
    {"  R THRESHOLD  =  18 ", kRThreshold, 18.0},
    {"l_sidechain_blend=40", kLSidechainBlend, 40.0},
    {"oversampling=2", kOverSampling, 2.0},
    {"3=18", kLThreshold, 18.0},
    // The editor's form: the unit, negated where the editor negates, with or without a space,
    // the printed minus sign, a plus sign.
    {"L Threshold=-24 dB", kLThreshold, 24.0},
    {"L Threshold=-24dB", kLThreshold, 24.0},
    {"L Threshold=\u221224 dB", kLThreshold, 24.0},
    {"L Threshold=0 dB", kLThreshold, 0.0},
    {"L Wet Gain=-3.5 dB", kLWetGain, -3.5},
    {"L Attack=12.5 ms", kLAttack, 12.5},
    {"L Release=800MS", kLRelease, 800.0},
    {"L Sidechain=120 Hz", kLSidechain, 120.0},
    {"Clip=50 %", kClip, 50.0},
    {"Clip=50%", kClip, 50.0},
    {"Level Calibration=+4", kLevelCalibration, 4.0},
    // Texts: the parameter's, the editor's, the oversampling factors; any case.
    {"L Sync Release=1/4", kLSyncRelease, 3.0},
    {"L Sync Release=bus", kLSyncRelease, 0.0},
    {"L Sidechain Input=EXT 2", kLSidechainInput, 3.0},
    {"Comparison slot=b", kComparisonSlot, 1.0},
    {"L Sidechain=FR", kLSidechain, 10.0},
    {"L Wet Gain=-inf", kLWetGain, -16.0},
    {"L Threshold=-inf dB", kLThreshold, 36.0},
    {"OverSampling=2x", kOverSampling, 0.0},
    {"OverSampling=4X", kOverSampling, 1.0},
    {"OverSampling=16\u00d7", kOverSampling, 4.0},
    // Out of range, but not by the sign: constrained later, with a note.
    {"L Threshold=-50 dB", kLThreshold, 50.0},
    {"Clip=1e309", kClip, std::numeric_limits<double>::max()},
  };
  const Tidelark plug;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto change = ParseParamAssignment(plug, c.text, error);
    ASSERT_TRUE(change) << error;
    EXPECT_EQ(change->paramIdx, c.paramIdx);
    EXPECT_EQ(change->value, c.value);
  }
}

TEST(ParamArgs, RefusesWithTheReasonAndTheNearestNames)
{
  struct Case
  {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
    {"L Treshold=3", "unknown parameter 'L Treshold' (did you mean 'L Threshold'?)"},
    {"l_treshold=3", "unknown parameter 'l_treshold' (did you mean 'L Threshold'?)"},
    {"threshold=3", "unknown parameter 'threshold' (did you mean 'L Threshold' or 'R Threshold'?)"},
    {"oversample=4x", "unknown parameter 'oversample' (did you mean 'OverSampling'?)"},
    {"sync=1", "unknown parameter 'sync' (did you mean 'L Sync Release' or 'R Sync Release'?)"},
    {"Loudness=3", "unknown parameter 'Loudness' (see 'tidelark info' for the names)"},
    {"46=1", "unknown parameter '46' (the indices are 0 to 45)"},
    // The editor's sign without the unit, or the unit with the stored value's sign.
    {"L Threshold=-24",
     "value '-24' for 'L Threshold' has the wrong sign: give it from 0 to 36 as a plain number ('24'), or from 0 "
     "to -36 dB as the editor shows it ('-24 dB')"},
    {"R Threshold=24 dB",
     "value '24 dB' for 'R Threshold' has the wrong sign: give it from 0 to 36 as a plain number ('24'), or from 0 "
     "to -36 dB as the editor shows it ('-24 dB')"},
    {"L Threshold=-50", "value '-50' for 'L Threshold' has the wrong sign"},
    {"L Sync Release=bsu",
     "value 'bsu' for 'L Sync Release' is not one of BUS, 1/1, 1/2, 1/4, 1/8, 1/16, 1/32 or a number from 0 to 6 "
     "(did you mean 'BUS'?)"},
    {"OverSampling=3x",
     "value '3x' for 'OverSampling' is not one of 2x, 4x, 8x, 12x, 16x or a number from 0 to 4 (did you mean '2x', "
     "'4x' or '8x'?)"},
    {"L Threshold=-24 ms", "value '-24 ms' for 'L Threshold' is not a number or '-inf dB' (its unit is dB)"},
    {"Level Calibration=3 dB", "value '3 dB' for 'Level Calibration' is not a number (it has no unit)"},
    {"L Attack=fast", "value 'fast' for 'L Attack' is not a number"},
    {"L Attack=nan", "value 'nan' for 'L Attack' is not a number"},
    {"L Attack", "expected NAME=VALUE, got 'L Attack'"},
  };
  const Tidelark plug;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseParamAssignment(plug, c.text, error));
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
  }
}

TEST(Suggestions, OfferTheNearestFewAndNothingFarOff)
{
  const std::vector<std::string> commands = {"info", "render", "presets", "preset", "editor", "live", "snapshot"};
  struct Case
  {
    const char* typed;
    std::vector<std::string> nearest;
  };
  const Case cases[] = {
    {"rendr", {"render"}},
    {"RENDER", {"render"}},
    {"redner", {"render"}},  // two neighbours swapped: one edit
    {"presest", {"presets", "preset"}},
    {"lve", {"live"}},
    {"snap", {"snapshot"}},  // too far by edits, but held in it
    {"xyz", {}},
    {"i", {}},               // one letter replaced is nothing left
    {"", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NearestNames(c.typed, commands), c.nearest);
  }
  // At most three, in the order given.
  EXPECT_EQ(NearestNames("1/3", {"BUS", "1/1", "1/2", "1/4", "1/8"}), (std::vector<std::string>{"1/1", "1/2", "1/4"}));
  EXPECT_EQ(DidYouMean({}), "");
  EXPECT_EQ(DidYouMean({"a"}), " (did you mean 'a'?)");
  EXPECT_EQ(DidYouMean({"a", "b", "c"}), " (did you mean 'a', 'b' or 'c'?)");
}
} // namespace
