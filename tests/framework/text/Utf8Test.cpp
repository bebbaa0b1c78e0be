// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 as typed keys, the text entry, drawing and preset names use it: code points encoded,
// characters stepped over and never split by a cut, invalid bytes repaired.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/Utf8.h"

TEST(Utf8, CodePointsEncodeToTheirBytesAndInvalidOnesToNothing)
{
  const struct
  {
    char32_t cp;
    const char* bytes;  // nullptr: refused
  } rows[] = {
    {U'A', "A"},           {U'\u00E9', "\xC3\xA9"},         {U'\u20AC', "\xE2\x82\xAC"}, {U'\u0436', "\xD0\xB6"},
    {U'\U0001F600', "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0xD800, nullptr}, {0xDFFF, nullptr},
    {0x110000, nullptr},
  };
  for (const auto& row : rows)
  {
    std::string out = "x";
    EXPECT_EQ(AppendUtf8(row.cp, out), row.bytes != nullptr) << std::hex << static_cast<unsigned>(row.cp);
    EXPECT_EQ(out, std::string("x") + (row.bytes ? row.bytes : "")) << std::hex << static_cast<unsigned>(row.cp);
    EXPECT_TRUE(IsValidUtf8(out));
  }
}

TEST(Utf8, BoundariesStepOverWholeCharacters)
{
  const std::string s = "aé€😀"; // 1, 2, 3 and 4 bytes
  std::vector<size_t> forward;
  for (size_t pos = 0; pos < s.size(); pos = NextCharBoundary(s, pos))
    forward.push_back(pos);
  EXPECT_EQ(forward, (std::vector<size_t>{0, 1, 3, 6}));
  EXPECT_EQ(PrevCharBoundary(s, s.size()), 6u);
  EXPECT_EQ(PrevCharBoundary(s, 6), 3u);
  EXPECT_EQ(PrevCharBoundary(s, 0), 0u);
  EXPECT_EQ(NextCharBoundary(s, s.size()), s.size());
  // A cut at every length keeps whole characters only.
  const std::vector<size_t> cuts{0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
  for (size_t pos = 0; pos < cuts.size(); ++pos)
    EXPECT_EQ(CharBoundaryAtOrBefore(s, pos), cuts[pos]) << pos;
}

TEST(Utf8, InvalidBytesAreRepairedNotPassedOn)
{
  EXPECT_EQ(SanitizeUtf8("ok\xC3(\xFF\xE2\x82"), "ok\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(IsValidUtf8("aé€😀"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF")); // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
}
