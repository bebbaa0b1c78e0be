// SPDX-License-Identifier: GPL-3.0-or-later
// The tool as a user types at it: a threshold as the editor shows it compresses, the editor's
// sign without the unit is refused before anything is written, misspelt commands, options,
// parameters and presets are answered with the nearest names, preset names match in any case,
// and --version names the product and its version.

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "StateBytes.h"

namespace
{
// Index of L Threshold, which DoubleAt reads from the saved state bytes; tidelark info lists the
// same index for it.
constexpr int kLThreshold = 3;

// Everything before the first newline; with no newline, find gives npos and substr returns the
// whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The deepest gain reduction of a render's summary, in dB (0 or below).
double DeepestReduction(const std::string& out)
{
  // Label of the summary line; the number is parsed from what follows it, with stod skipping
  // leading whitespace.
  const std::string label = "deepest gain reduction";
  const size_t at = out.find(label);
  // A missing label yields 1.0, above any real reduction, so the caller's check of below -0.5
  // fails instead of passing by chance.
  return at == std::string::npos ? 1.0 : std::stod(out.substr(at + label.size()));
}
} // namespace

TEST(ForgivingCommandLine, AThresholdAsTheEditorShowsItCompressesAndTheEditorsSignAloneIsRefused)
{
  const CliRunner cli;
  // The editor's form is a negative value with its unit, and it is stored negated.
  const CliResult shown = cli.Run({"render", "--demo", "--set", "L Threshold=-24 dB", "--save-state", "s.state", "o.wav"});
  ASSERT_EQ(shown.exitStatus, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  // The state holds 24, the stored sign, not the -24 that was typed.
  EXPECT_EQ(DoubleAt(ReadBytes(cli.Path("s.state")), kLThreshold), 24.0);
  EXPECT_LT(DeepestReduction(shown.out), -0.5) << "no compression: " << shown.out; // at 0 dB: 0.00

  // A fresh runner, so the empty-folder check below sees only this refused run and not the outputs
  // of the first one.
  const CliRunner refused;
  const CliResult r = refused.Run({"render", "--demo", "--set", "L Threshold=-24", "--save-state", "s.state", "o.wav"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(FirstLine(r.err), "tidelark render: value '-24' for 'L Threshold' has the wrong sign: give it from 0 to 36 "
                              "as a plain number ('24'), or from 0 to -36 dB as the editor shows it ('-24 dB')");
  // Neither the state nor the wav was created, so the sign is checked before any work.
  EXPECT_TRUE(refused.Files().empty()) << "nothing is written";
}

TEST(ForgivingCommandLine, UnknownNamesAreAnsweredWithTheNearest)
{
  struct Case
  {
    std::vector<std::string> args;
    std::string message; // the first line on stderr
  };
  const Case cases[] = {
    {{"rendr"}, "tidelark: unknown command 'rendr' (did you mean 'render'?)"},
    {{"--versoin"}, "tidelark: unknown option '--versoin' (did you mean '--version'?)"},
    {{"preset", "sav", "3", "x"},
     "tidelark preset: unknown action 'sav': expected save or reset (did you mean 'save'?) (see 'tidelark preset "
     "--help')"},
    {{"render", "--demo", "--sett", "Clip=3", "o.wav"},
     "tidelark render: unknown option '--sett' (did you mean '--set'?) (see 'tidelark render --help')"},
    {{"live", "--no-widow"}, "tidelark live: unknown option '--no-widow' (did you mean '--no-window'?) (see 'tidelark live --help')"},
    {{"render", "--demo", "--set", "L Atack=3", "o.wav"},
     "tidelark render: unknown parameter 'L Atack' (did you mean 'L Attack'?)"},
    {{"snapshot", "--set", "Oversampling=5x", "e.png"},
     "tidelark snapshot: value '5x' for 'OverSampling' is not one of 2x, 4x, 8x, 12x, 16x or a number from 0 to 4 "
     "(did you mean '2x', '4x' or '8x'?)"},
    {{"render", "--demo", "--preset", "spreader", "o.wav"},
     "tidelark render: unknown preset 'spreader' (did you mean 'VESKORAN Spreader -18'?)"},
    {{"preset", "save", "--preset", "Lufs -18 In -14 Out", "21", "x"},
     "tidelark preset save: unknown preset 'Lufs -18 In -14 Out' (did you mean 'LUFS: -18 In -14 Out'?)"},
  };
  // Each case must exit 2 and match the first stderr line in full, suggestion included.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRunner cli;
    const CliResult r = cli.Run(c.args);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(FirstLine(r.err), c.message);
  }
}

TEST(ForgivingCommandLine, PresetNamesMatchInAnyCase)
{
  const CliRunner cli;
  // Both runs share one runner, so their outputs get different names; byte-equal states show that
  // the lowercase name chose the same preset.
  const CliResult exact = cli.Run({"render", "--demo", "--preset", "VESKORAN Spreader -18", "--save-state", "a.state", "a.wav"});
  ASSERT_EQ(exact.exitStatus, 0) << exact.err;
  const CliResult lower = cli.Run({"render", "--demo", "--preset", "veskoran spreader -18", "--save-state", "b.state", "b.wav"});
  ASSERT_EQ(lower.exitStatus, 0) << lower.err;
  EXPECT_EQ(ReadBytes(cli.Path("a.state")), ReadBytes(cli.Path("b.state")));
}

TEST(ForgivingCommandLine, VersionNamesTheProductAndItsVersion)
{
  const CliRunner cli;
  const CliResult r = cli.Run({"--version"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "tidelark (KVT Tidelark v1.3) 1.3.8\n");
  EXPECT_EQ(r.err, "");
  // The help lists the option as its own row, indented two spaces.
  EXPECT_NE(cli.Run({"--help"}).out.find("\n  --version "), std::string::npos);
}
