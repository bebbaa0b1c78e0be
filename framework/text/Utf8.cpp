// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/text/Utf8.h"

namespace
{
// Continuation bytes have the top two bits 10.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence starting at s[pos], or 0 when it is not valid UTF-8
// (overlong forms, surrogates and values above U+10FFFF are invalid).
size_t ValidSequenceLength(std::string_view s, size_t pos)
{
  const auto c0 = static_cast<unsigned char>(s[pos]);
  size_t len = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if (c0 < 0x80)
    return 1;
  // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start two-, three- and four-byte forms; a
  // continuation byte or 0xF8 to 0xFF as lead is invalid.
  if ((c0 & 0xE0) == 0xC0) { len = 2; cp = c0 & 0x1F; min = 0x80; }
  else if ((c0 & 0xF0) == 0xE0) { len = 3; cp = c0 & 0x0F; min = 0x800; }
  else if ((c0 & 0xF8) == 0xF0) { len = 4; cp = c0 & 0x07; min = 0x10000; }
  else
    return 0;
  // A sequence cut off by the end of the string is invalid.
  if (pos + len > s.size())
    return 0;
  for (size_t i = 1; i < len; ++i)
  {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if (!IsContinuation(c))
      return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below 0x80, so it fails.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}
} // namespace

bool AppendUtf8(char32_t cp, std::string& out)
{
  // Surrogates and values above U+10FFFF append nothing.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
    return false;
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    // U+00E9 gives 0xC3 0xA9: 0xE9 >> 6 = 3, and 0xE9 & 0x3F = 0x29.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return true;
}

size_t NextCharBoundary(std::string_view s, size_t pos)
{
  if (pos >= s.size())
    return s.size();
  ++pos;
  // Skips continuation bytes, so from a lead byte or from inside a character it lands on the next
  // lead byte or the end.
  while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos])))
    ++pos;
  return pos;
}

size_t PrevCharBoundary(std::string_view s, size_t pos)
{
  if (pos == 0)
    return 0;
  // A position past the end is treated as the end.
  if (pos > s.size())
    pos = s.size();
  --pos;
  // Steps back to the lead byte of the previous character, or to 0.
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(s[pos])))
    --pos;
  return pos;
}

size_t CharBoundaryAtOrBefore(std::string_view s, size_t pos)
{
  if (pos >= s.size())
    return s.size();
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(s[pos])))
    --pos;
  return pos;
}

std::string SanitizeUtf8(std::string_view s)
{
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size())
  {
    const size_t len = ValidSequenceLength(s, pos);
    if (len == 0)
    {
      // Each invalid byte becomes one U+FFFD and the scan moves on one byte: a string ending in E2
      // 82 gives two replacement characters.
      out += "\xEF\xBF\xBD";
      ++pos;
      continue;
    }
    out.append(s.substr(pos, len));
    pos += len;
  }
  return out;
}

bool IsValidUtf8(std::string_view s)
{
  for (size_t pos = 0; pos < s.size();)
  {
    // An empty string is valid.
    const size_t len = ValidSequenceLength(s, pos);
    if (len == 0)
      return false;
    pos += len;
  }
  return true;
}
