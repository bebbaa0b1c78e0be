// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark snapshot: the editor drawn to a PNG at its scale, and the command's errors.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/hosts/cli/CliRunner.h"

namespace {

// Width and height from a PNG file's header (0, 0 when it is not a PNG).
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin()))
    return {0, 0};
  auto be32 = [&](int at) {
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
  };
  return {be32(16), be32(20)};
}

TEST(SnapshotCommand, DrawsTheEditorAtItsScale)
{
  CliRunner cli;
  const struct
  {
    const char* scale;
    std::uint32_t width, height;
  } cases[] = {{"1", 899, 500}, {"2", 1798, 1000}, {"1.5", 1348, 750}};
  for (const auto& c : cases)
  {
    const CliResult r = cli.Run({"snapshot", "--scale", c.scale, "--at", "0.5", "--set", "L Threshold=24", "e.png"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(PngSize(cli.Path("e.png")), std::make_pair(c.width, c.height)) << c.scale;
  }
  // Written in one piece: nothing else is left in the folder.
  EXPECT_EQ(cli.Files(), std::vector<std::string>{"e.png"});
}

TEST(SnapshotCommand, RefusesWhatItCannotDo)
{
  CliRunner cli;
  const struct
  {
    std::vector<std::string> args;
    const char* message;
    bool usage;          // the usage lines follow the message
    int exitStatus = 2;  // a usage error; 1 for a file that cannot be read
  } cases[] = {
    {{"snapshot"}, "no output file given", true},
    {{"snapshot", "--scale", "0", "e.png"}, "--scale must be from 0.5 to 4", true},
    {{"snapshot", "--scale", "nan", "e.png"}, "--scale", true},
    {{"snapshot", "--scale", "", "e.png"}, "--scale must be", true},
    {{"snapshot", "--at", "-1", "e.png"}, "--at must be", true},
    {{"snapshot", "--at", "", "e.png"}, "--at must be", true},
    {{"snapshot", "--at", "2s", "e.png"}, "--at must be", true},
    {{"snapshot", "--input", "missing.wav", "e.png"}, "missing.wav", false, 1},
    {{"snapshot", "--set", "Nothing=1", "e.png"}, "Nothing", false},
  };
  for (const auto& c : cases)
  {
    const CliResult r = cli.Run(c.args);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usage: tidelark snapshot") != std::string::npos, c.usage) << r.err;
  }
  EXPECT_TRUE(cli.Files().empty());
}

} // namespace
