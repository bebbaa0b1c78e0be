// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark info and the help texts.

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include "CliRunner.h"

namespace
{
// The index numbers listed in the section of the output that starts with heading.
std::vector<int> ListedIndices(const std::string& out, const std::string& heading)
{
  std::vector<int> indices;
  // Reading starts at the heading's first occurrence; the loop below stops at the first empty
  // line, which ends the section.
  std::istringstream lines(out.substr(out.find(heading)));
  std::string line;
  std::getline(lines, line); // the heading itself
  // A row is indentation, digits, exactly two spaces, then a non-space: '   3  L Threshold ...'
  // gives 3; lines of another shape are skipped without ending the section.
  static const std::regex kRow(R"(^\s+(\d+)\s{2}\S.*)");
  std::smatch match;
  while (std::getline(lines, line) && !line.empty())
  {
    if (std::regex_match(line, match, kRow))
      indices.push_back(std::stoi(match[1]));
  }
  return indices;
}

std::vector<int> Iota(int n)
{
  // Returns 0 to n-1 in order, so Iota(3) is {0, 1, 2}.
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = i;
  return v;
}
} // namespace

TEST(InfoCommand, ListsIdentityAllParametersAndAllPresetSlots)
{
  const CliRunner cli;
  const CliResult r = cli.Run({"info"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Identity strings: names, version, the quoted codes and the channel layouts.
  for (const char* expected : {"KVT Tidelark v1.3", "Quillmere", "1.3.8", "'KVTi'", "'QLMR'",
                               "1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2", "mono in, stereo side-chain, stereo out"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected;

  // Equality checks count and order together: each index from 0 to 45 is listed once, ascending.
  EXPECT_EQ(ListedIndices(r.out, "Parameters (46)"), Iota(46));
  EXPECT_EQ(ListedIndices(r.out, "Preset slots (40)"), Iota(40));
  // A few rows checked in full: value, display text with label, range.
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\s+3  L Threshold\s+0\s+0\.0 dB\s+0 \.\. 36 dB)")));
  // Level Calibration's value prints as -0.
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\s+29  Level Calibration\s+-0\s+0\.0\s)")));
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\s+39  L Sync Release\s+0\s+BUS\s+0 \.\. 6 \(BUS, 1/1)")));
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\s+15  LUFS: -18 In -14 Out\n)")));
  // Preset slot 39 holds no preset; the row ends right after the name, unlike the row of parameter
  // 39.
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\s+39  empty\n)")));
}

TEST(InfoCommand, HelpGoesToStdoutAndBadArgumentsFail)
{
  const CliRunner cli;
  struct Case
  {
    std::vector<std::string> args;
    int exitStatus;
    bool printsUsage;
  };
  const Case cases[] = {
    {{"--help"}, 0, true},
    {{"info", "--help"}, 0, true},
    {{"render", "--help"}, 0, true},
    {{"info", "extra"}, 2, false},
    {{"frobnicate"}, 2, false},
    {{}, 2, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult r = cli.Run(c.args);
    EXPECT_EQ(r.exitStatus, c.exitStatus);
    // Help goes to stdout with nothing on stderr; a failure only needs some message on stderr.
    if (c.printsUsage)
    {
      EXPECT_NE(r.out.find("usage: tidelark"), std::string::npos);
      EXPECT_EQ(r.err, "");
    }
    else
    {
      EXPECT_FALSE(r.err.empty());
    }
  }
}
