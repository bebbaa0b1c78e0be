// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON layout, loading a slot through the browser path, the start-up step and the name display.

#include <vector>

#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"
#include "tests/presets/UserPresetFolder.h"

namespace
{
using Json = nlohmann::json;

// The slot the browser-path tests load, with the factory name that loading it shows first.
constexpr int kSlot = 3;
constexpr const char* kSlotName = "VESKORAN Dual Mono OP";

// Records what a load shows on the name display.
class RecordingDisplay : public IPresetNameDisplay
{
public:
  void ShowPresetName(const std::string& name) override { shown.push_back(name); }
  std::vector<std::string> shown;
};

// A snapshot of every parameter, indexed like the plug's parameters, to compare against after a
// load.
std::vector<double> Values(const Tidelark& plug)
{
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.Value(i));
  return values;
}

struct Override
{
  int paramIdx;
  double value;
};

// Every parameter equals the reference, except the overridden ones.
void ExpectValues(const Tidelark& plug, std::vector<double> expected, const std::vector<Override>& overrides)
{
  for (const Override& o : overrides)
    expected[o.paramIdx] = o.value;
  for (int i = 0; i < plug.NParams(); ++i)
    EXPECT_EQ(plug.Value(i), expected[i]) << "parameter " << i << " \"" << plug.GetParam(i)->GetName() << '"';
}

// A plain function to pass as the start-up hook.
void ApplyStartup(Tidelark& plug) { ApplyStartupUserPreset(plug); }

using UserPresetFormatTest = UserPresetFolderTest;

// Keys are sorted as strings, so "10" comes before "2"; double parameters keep a ".0", the others
// are plain integers, and the excluded members 25, 26 and 41 are absent.
TEST_F(UserPresetFormatTest, DefaultStateIsWrittenCompactInKeyOrder)
{
  const Tidelark plug;
  ASSERT_TRUE(SaveUserPreset(0, MakeUserPresetParams(plug), "User Preset"));
  EXPECT_EQ(ReadBytes(SlotFile(0)),
            R"({"Params":{"0":1,"1":0.0,"10":0.0,"11":0.0,"12":0.0,"13":-24.0,"14":0.0,"15":0,"16":20.0,)"
            R"("17":320.0,"18":10.0,"19":1,"2":-24.0,"20":0.0,"21":0.0,"22":0.0,"23":0,"24":0,"27":1,"28":1,)"
            R"("29":-0.0,"3":0.0,"30":1,"31":1,"32":1,"33":0.0,"34":0.0,"35":1.0,"36":0.3,"37":0,"38":0,)"
            R"("39":0,"4":0,"40":0,"42":2,"43":3,"44":0.0,"45":0.0,"5":20.0,"6":320.0,"7":10.0,"8":1,"9":0.0},)"
            R"("PresetName":"User Preset"})");
}

// Doubles are written in the shortest form that reads back to the same value: 24.2 stays short,
// 0.1 + 0.2 needs 17 digits, and 1046 becomes 1046.0 because it is a double parameter. The name
// escapes its quotes but keeps UTF-8 bytes and '/' as they are. Members that are never stored stay
// absent whatever their values.
TEST_F(UserPresetFormatTest, StoredValuesAreTheDoublesInShortestRoundTripForm)
{
  Tidelark plug;
  plug.SetParamDirect(kLWetGain, -3.5);
  plug.SetParamDirect(kLThreshold, 24.2);
  plug.SetParamDirect(kNoiseAmount, 0.1 + 0.2); // one ulp above 0.3, so it needs 17 digits
  plug.SetParamDirect(kLRelease, 1046);
  plug.SetParamDirect(kPluginScale, 1.5);
  plug.SetParamDirect(kLSyncRelease, 3);
  plug.SetParamDirect(kLSidechainInput, 0);
  plug.SetParamDirect(kOverSampling, 4);
  plug.SetParamDirect(kDelta, 1);
  plug.SetParamDirect(kComparisonSlot, 1);
  ASSERT_TRUE(SaveUserPreset(0, MakeUserPresetParams(plug), "Bass \"\xC3\x9C\" / 2"));
  EXPECT_EQ(ReadBytes(SlotFile(0)),
            R"({"Params":{"0":1,"1":-3.5,"10":0.0,"11":0.0,"12":0.0,"13":-24.0,"14":0.0,"15":0,"16":20.0,)"
            R"("17":320.0,"18":10.0,"19":1,"2":-24.0,"20":0.0,"21":0.0,"22":0.0,"23":0,"24":0,"27":1,"28":1,)"
            R"("29":-0.0,"3":24.2,"30":1,"31":1,"32":1,"33":0.0,"34":0.0,"35":1.5,"36":0.30000000000000004,)"
            R"("37":0,"38":0,"39":3,"4":0,"40":0,"42":0,"43":3,"44":0.0,"45":0.0,"5":20.0,"6":1046.0,)"
            R"("7":10.0,"8":1,"9":0.0},"PresetName":"Bass \"Ü\" / 2"})");
}

TEST_F(UserPresetFormatTest, SavedValuesLoadBackExactly)
{
  // Every stored parameter away from its default, at values that are not short decimals.
  Tidelark source;
  for (int i = 0; i < source.NParams(); ++i)
  {
    const IParam* p = source.GetParam(i);
    // Steps of 1/7 to 5/7 of each range give values whose decimals do not end.
    source.SetParamDirect(i, p->GetMin() + (p->GetMax() - p->GetMin()) * (i % 5 + 1) / 7.0);
  }
  const Json params = MakeUserPresetParams(source);
  ASSERT_EQ(params.size(), 43u);
  for (int i = 0; i < source.NParams(); ++i)
  {
    SCOPED_TRACE(i);
    const auto member = params.find(std::to_string(i));
    // Excluded members are absent; every other member must be a float for a double parameter and
    // an integer otherwise.
    if (IsUserPresetExcludedParam(i))
      EXPECT_EQ(member, params.end());
    else if (source.GetParam(i)->Type() == IParam::kTypeDouble)
      EXPECT_TRUE(member->is_number_float());
    else
      EXPECT_TRUE(member->is_number_integer());
  }
  ASSERT_TRUE(SaveUserPreset(kSlot, params, "round trip"));

  // A fresh plug loaded through slot 3 must match the source exactly on every stored parameter.
  Tidelark loaded;
  ASSERT_TRUE(LoadPresetSlot(loaded, kSlot, nullptr));
  for (int i = 0; i < source.NParams(); ++i)
  {
    if (!IsUserPresetExcludedParam(i))
    {
      EXPECT_EQ(loaded.Value(i), source.Value(i)) << "parameter " << i;
    }
  }
}

TEST_F(UserPresetFormatTest, NameBytesThatAreNotUtf8AreReplacedNotFatal)
{
  const Tidelark plug;
  ASSERT_TRUE(SaveUserPreset(1, MakeUserPresetParams(plug), "a\xFF" "b"));
  const auto preset = ReadUserPreset(1);
  ASSERT_TRUE(preset);
  // The invalid byte is read back as the three-byte replacement character, and the bytes around it
  // are kept.
  EXPECT_EQ(preset->name, "a\xEF\xBF\xBD" "b");
}

// A hand-edited file, loaded through the browser path (slot 3) and through start-up (slot 0).
struct HandEditedCase
{
  const char* label;
  std::string content;
  bool hasUserPreset;
  std::string name;                        // shown and listed when hasUserPreset
  std::vector<Override> browserOverrides;  // against the slot's framework preset
  std::vector<Override> startupOverrides;  // against the defaults
};

std::vector<HandEditedCase> HandEditedCases()
{
  // depth opening brackets followed by as many closing ones, the nesting that nine levels breaks.
  const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  return {
    {"name is a number", R"({"PresetName":5})", true, "User Preset", {}, {}},
    {"only a name", R"({"PresetName":"Only a name"})", true, "Only a name", {}, {}},
    {"reads nada", "nada", false, "", {}, {}},
    {"empty file", "", false, "", {}, {}},
    {"invalid JSON", R"({"Params":{"1":)", false, "", {}, {}},
    {"trailing text", R"({"PresetName":"x"} and more)", false, "", {}, {}},
    {"number overflows a double", R"({"Params":{"6":1e400}})", false, "", {}, {}},
    {"list value 2.7", R"({"Params":{"39":2.7}})", true, "User Preset", {{kLSyncRelease, 2}}, {{kLSyncRelease, 3}}},
    {"switch 0.5", R"({"Params":{"37":0.5}})", true, "User Preset", {{kLAutoRelease, 0}}, {{kLAutoRelease, 1}}},
    {"switch below range", R"({"Params":{"0":-0.7}})", true, "User Preset", {{kPower, 0}}, {{kPower, 0}}},
    {"wet gain 100 clamps", R"({"Params":{"1":100}})", true, "User Preset", {{kLWetGain, 8}}, {{kLWetGain, 8}}},
    {"double kept off its display step, whole number for a double", R"({"Params":{"5":12.345,"16":30}})", true,
     "User Preset", {{kLAttack, 12.345}, {kRAttack, 30}}, {{kLAttack, 12.345}, {kRAttack, 30}}},
    {"excluded members ignored", R"({"Params":{"25":3,"26":1,"41":1}})", true, "User Preset", {}, {}},
    {"non-number members ignored",
     R"({"Params":{"2":"-10","3":true,"5":null,"6":[100],"7":{"v":1},"9":55},"PresetName":"Mixed"})", true, "Mixed",
     {{kLWetSat, 55}}, {{kLWetSat, 55}}},
    {"Params not an object", R"({"Params":[1,2,3],"PresetName":"Array"})", true, "Array", {}, {}},
    {"JSON that is not an object", "42", true, "User Preset", {}, {}},
    {"nested 8 deep", nested(8), true, "User Preset", {}, {}},
    {"nested 9 deep", nested(9), false, "", {}, {}},
    {"a value nested 9 deep inside Params", R"({"Params":{"9":[[[[[[[55]]]]]]]},"PresetName":"Deep"})", false, "", {}, {}},
    {"byte order mark", "\xEF\xBB\xBF{\"PresetName\":\"Bom\",\"Params\":{\"22\":40}}", true, "Bom",
     {{kTemph, 40}}, {{kTemph, 40}}},
  };
}

using ReadUserPresetTest = UserPresetFolderTest;

// A refused file counts as no user preset: the load shows and lists only the factory name.
TEST_F(ReadUserPresetTest, DeeplyNestedFileIsNoUserPreset)
{
  // 2 MB of brackets: refused at the ninth level, not parsed to the end; the slot is its factory preset.
  WriteSlotFile(kSlot, std::string(1 << 20, '[') + std::string(1 << 20, ']'));
  EXPECT_FALSE(ReadUserPreset(kSlot));
  Tidelark plug;
  RecordingDisplay display;
  ASSERT_TRUE(LoadPresetSlot(plug, kSlot, &display));
  EXPECT_EQ(display.shown, std::vector<std::string>{kSlotName});
  EXPECT_EQ(PresetMenuText(plug, kSlot), kSlotName);

  // The object, Params and six arrays make eight levels, the deepest accepted; the case in
  // HandEditedCases with seven arrays makes nine and is refused.
  WriteSlotFile(kSlot, R"({"Params":{"9":[[[[[[55]]]]]]},"PresetName":"Deep"})");
  ASSERT_TRUE(ReadUserPreset(kSlot)) << "eight levels are still a preset";
  EXPECT_EQ(ReadUserPreset(kSlot)->name, "Deep");
}

using HandEditedFileTest = UserPresetFolderTest;

// Each case loads into a fresh plug: the slot's factory preset is recalled, then the file's
// members are applied. Here list and switch values go down to a whole number, 2.7 to 2 and 0.5 to
// 0, while out-of-range values are clamped. The display shows the factory name, then the user name
// when the file counts as a preset.
TEST_F(HandEditedFileTest, BrowserLoadRecallsTheSlotThenAppliesTheFileTruncated)
{
  Tidelark reference;
  ASSERT_TRUE(reference.RestorePreset(kSlot));
  const std::vector<double> recalled = Values(reference);

  for (const HandEditedCase& c : HandEditedCases())
  {
    SCOPED_TRACE(c.label);
    WriteSlotFile(kSlot, c.content);
    Tidelark plug;
    RecordingDisplay display;
    EXPECT_TRUE(LoadPresetSlot(plug, kSlot, &display));
    EXPECT_EQ(plug.GetCurrentPresetIdx(), kSlot);
    ExpectValues(plug, recalled, c.browserOverrides);
    std::vector<std::string> shown{kSlotName};
    if (c.hasUserPreset)
      shown.push_back(c.name);
    EXPECT_EQ(display.shown, shown);
    EXPECT_EQ(PresetMenuText(plug, kSlot), c.hasUserPreset ? "- User: " + c.name : std::string(kSlotName));
  }
}

// The hook runs during construction; the file is applied to the defaults, list and switch values
// round to the nearest whole number (2.7 to 3, 0.5 to 1), and the current slot stays 0.
TEST_F(HandEditedFileTest, StartupAppliesSlotZerosFileUntruncated)
{
  const std::vector<double> defaults = Values(Tidelark());
  for (const HandEditedCase& c : HandEditedCases())
  {
    SCOPED_TRACE(c.label);
    WriteSlotFile(0, c.content);
    const Tidelark plug(TidelarkHooks{.applyStartupUserPreset = ApplyStartup});
    EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
    EXPECT_EQ(plug.GetStartupApplyBlocked(), 0);
    ExpectValues(plug, defaults, c.startupOverrides);
  }
}

using StartupTest = UserPresetFolderTest;

// Slot 0's file is applied only while every parameter is at its default and the current slot is 0.
// Excluded members in the file are ignored, and R Attack stays 20 because a direct set does not
// couple. A value changed before the hook runs keeps the file from being applied and leaves 666 in
// GetStartupApplyBlocked.
TEST_F(StartupTest, AppliesOnlyWhileEveryParameterIsAtItsDefault)
{
  WriteSlotFile(0, R"({"Params":{"5":30.0,"25":2,"41":1},"PresetName":"Start"})");

  const Tidelark fresh(TidelarkHooks{.applyStartupUserPreset = ApplyStartup});
  EXPECT_EQ(fresh.Value(kLAttack), 30.0);
  EXPECT_EQ(fresh.Value(kRAttack), 20.0) << "no coupling on a direct set";
  EXPECT_EQ(fresh.Value(kOverSampling), 0.0);
  EXPECT_EQ(fresh.Value(kComparisonSlot), 0.0);
  EXPECT_EQ(fresh.GetStartupApplyBlocked(), 0);

  const Tidelark changed(TidelarkHooks{.applyStartupUserPreset = [](Tidelark& plug) {
    plug.SetParamDirect(kLRelease, 400);
    ApplyStartupUserPreset(plug);
  }});
  EXPECT_EQ(changed.Value(kLAttack), 20.0);
  EXPECT_EQ(changed.Value(kLRelease), 400.0);
  EXPECT_EQ(changed.GetStartupApplyBlocked(), 666);

  // A recall that leaves every value at its default but moves the current slot away from 0.
  const Tidelark otherSlot(TidelarkHooks{.applyStartupUserPreset = [](Tidelark& plug) {
    plug.RestorePreset(25);
    ApplyStartupUserPreset(plug);
  }});
  EXPECT_EQ(otherSlot.Value(kLAttack), 20.0);
  EXPECT_EQ(otherSlot.GetStartupApplyBlocked(), 0);
}

// With no file to apply, a changed parameter does not set the blocked value.
TEST_F(StartupTest, WithoutAFileNothingIsBlocked)
{
  const Tidelark changed(TidelarkHooks{.applyStartupUserPreset = [](Tidelark& plug) {
    plug.SetParamDirect(kLRelease, 400);
    ApplyStartupUserPreset(plug);
  }});
  EXPECT_EQ(changed.GetStartupApplyBlocked(), 0);
}

// Trace of the 2-byte case: "a" plus 18 Ä is 37 bytes, and a 19th Ä would end at byte 39, past 38.
// With 19 Ä ending exactly at byte 38, all are kept. "a" plus 12 € is 37 bytes; 9 faces are 36
// bytes.
TEST(CutPresetNameTest, CutsAtTheLastWholeUtf8CharacterWithin38Bytes)
{
  const std::string ae = "\xC3\x84";           // Ä, 2 bytes
  const std::string euro = "\xE2\x82\xAC";     // €, 3 bytes
  const std::string face = "\xF0\x9F\x98\x80"; // 😀, 4 bytes
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += s;
    return out;
  };
  struct Case
  {
    const char* label;
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
    {"empty", "", ""},
    {"38 ASCII kept", std::string(38, 'a'), std::string(38, 'a')},
    {"50 ASCII cut to 38", std::string(38, 'a') + std::string(12, 'b'), std::string(38, 'a')},
    {"2-byte character across the cut", std::string("a").append(repeat(ae, 25)), std::string("a").append(repeat(ae, 18))},
    {"2-byte character ending at the cut", repeat(ae, 19) + "b", repeat(ae, 19)},
    {"3-byte character across the cut", std::string("a").append(repeat(euro, 13)), std::string("a").append(repeat(euro, 12))},
    {"4-byte character across the cut", repeat(face, 10), repeat(face, 9)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CutPresetNameForDisplay(c.name), c.expected);
  }
}

using NameDisplayTest = UserPresetFolderTest;

// The display first shows the slot's factory name, "user preset 1" for both slots, then the name
// cut to 38 bytes; the menu shows the whole name. 37 bytes plus the 2-byte ß is 39, so the ß is
// cut.
TEST_F(NameDisplayTest, LoadShowsTheCutNameAndTheMenuTheWholeName)
{
  const Tidelark source;
  const std::string ascii50 = "Fifty characters of a preset name, typed in full!!";
  ASSERT_EQ(ascii50.size(), 50u);
  // "Grüße aus Köln — warm — äöü" is 37 bytes; the "ß" after it spans bytes 37 and 38.
  const std::string utf8Shown = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x94 warm \xE2\x80\x94 \xC3\xA4\xC3\xB6\xC3\xBC";
  const std::string utf8 = utf8Shown + "\xC3\x9F";
  ASSERT_EQ(utf8Shown.size(), 37u);
  struct Case
  {
    int slot;
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
    {21, ascii50, ascii50.substr(0, 38)},
    {22, utf8, utf8Shown},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.slot);
    ASSERT_TRUE(SaveUserPreset(c.slot, MakeUserPresetParams(source), c.name));
    Tidelark plug;
    RecordingDisplay display;
    ASSERT_TRUE(LoadPresetSlot(plug, c.slot, &display));
    EXPECT_EQ(display.shown, (std::vector<std::string>{"user preset 1", c.shown}));
    EXPECT_EQ(PresetMenuText(plug, c.slot), "- User: " + c.name);
  }
}

using LoadPresetSlotTest = UserPresetFolderTest;

// -1 and kNumPresets are both outside the list: the call returns false, shows nothing and leaves
// the earlier value.
TEST_F(LoadPresetSlotTest, SlotOutsideTheListDoesNothing)
{
  Tidelark plug;
  plug.SetParamDirect(kLAttack, 30);
  RecordingDisplay display;
  for (const int slot : {-1, kNumPresets})
  {
    EXPECT_FALSE(LoadPresetSlot(plug, slot, &display));
    EXPECT_TRUE(display.shown.empty());
    EXPECT_EQ(plug.Value(kLAttack), 30.0);
  }
}

// With the file deleted, loading the slot again gives the factory value 9, and only the factory
// name is shown and listed.
TEST_F(LoadPresetSlotTest, DeletingTheFileReturnsTheSlotToItsFactoryPreset)
{
  WriteSlotFile(kSlot, R"({"Params":{"9":55},"PresetName":"Mine"})");
  Tidelark plug;
  ASSERT_TRUE(LoadPresetSlot(plug, kSlot, nullptr));
  EXPECT_EQ(plug.Value(kLWetSat), 55.0);
  ASSERT_TRUE(DeleteFileIfPresent(UserPresetPath(kSlot)));
  RecordingDisplay display;
  ASSERT_TRUE(LoadPresetSlot(plug, kSlot, &display));
  EXPECT_EQ(plug.Value(kLWetSat), 9.0);
  EXPECT_EQ(display.shown, std::vector<std::string>{kSlotName});
  EXPECT_EQ(PresetMenuText(plug, kSlot), kSlotName);
}
} // namespace
