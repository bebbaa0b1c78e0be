// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/vst3/Vst3Text.h"

#include <algorithm>

#include "framework/text/Utf8.h"

namespace
{
// The code point starting at s[pos] of valid UTF-8, and its length.
char32_t DecodeUtf8(std::string_view s, size_t pos, size_t& length)
{
  const auto lead = static_cast<unsigned char>(s[pos]);
  // The lead byte gives the length; for example, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask keeps the payload bits of the lead byte: 0x7F >> 2 is 0x1F for two bytes, and 0x0F
  // for three.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  return cp;
}
} // namespace

void CopyToUtf16(std::string_view text, int16_t* out, size_t capacity)
{
  if (capacity == 0)
    return;
  const std::string valid = SanitizeUtf8(text);
  size_t n = 0;
  for (size_t pos = 0; pos < valid.size();)
  {
    size_t length = 1;
    const char32_t cp = DecodeUtf8(valid, pos, length);
    const size_t units = cp > 0xFFFF ? 2 : 1;
    // Using >= keeps one unit free for the terminator, so a pair that cannot fit whole is dropped
    // rather than split.
    if (n + units >= capacity)
      break;
    if (units == 2)
    {
      // For example, 0x1F600 less 0x10000 is 0xF600, which gives a high unit of 0xD83D and a low
      // unit of 0xDE00.
      out[n++] = static_cast<int16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[n++] = static_cast<int16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    else
    {
      out[n++] = static_cast<int16_t>(cp);
    }
    pos += length;
  }
  out[n] = 0;
}

std::string Utf16ToUtf8(const int16_t* text, size_t capacity)
{
  std::string out;
  if (!text)
    return out;
  for (size_t i = 0; i < capacity && text[i] != 0; ++i)
  {
    char32_t cp = static_cast<uint16_t>(text[i]);
    // A high unit with no low unit after it stays as it is, and so reaches AppendUtf8 alone.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < capacity)
    {
      const char32_t low = static_cast<uint16_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000)
      {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (!AppendUtf8(cp, out))
      AppendUtf8(0xFFFD, out);
  }
  return out;
}

void CopyToChars(std::string_view text, char* out, size_t capacity)
{
  if (capacity == 0)
    return;
  // Cutting at capacity - 1 leaves room for the '\0'.
  const size_t n = CharBoundaryAtOrBefore(text, std::min(text.size(), capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = '\0';
}
