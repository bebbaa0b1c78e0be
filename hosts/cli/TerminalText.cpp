// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/TerminalText.h"

#include <array>

namespace
{
// The digits are lower case, so an escape reads as \x1b rather than \x1B.
constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

void AppendHexEscape(std::string& out, unsigned char byte)
{
  out += "\\x";
  // The high four bits pick the first digit and the low four the second: 0x1B gives "1" then "b".
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}
} // namespace

std::string Quoted(std::string_view text)
{
  std::string out = "'";
  for (size_t i = 0; i < text.size(); ++i)
  {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte)
    {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // Bytes below 0x20 and 0x7F are escaped; bytes from 0x80 up are copied as they are, so
        // UTF-8 text stays readable, except for the 0xC2 case below.
        if (byte < 0x20 || byte == 0x7F)
          AppendHexEscape(out, byte);
        else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9F)
        {
          // A C1 control character in UTF-8 (U+0080 to U+009F); some terminals obey them too.
          AppendHexEscape(out, byte);
          // Both bytes are escaped and i moves past the second, so 0xC2 0x85 becomes \xc2\x85; a
          // 0xC2 before any other byte is copied unchanged.
          AppendHexEscape(out, static_cast<unsigned char>(text[++i]));
        }
        else
          out += static_cast<char>(byte);
    }
  }
  out += '\'';
  return out;
}

std::string_view Trimmed(std::string_view text)
{
  const size_t first = text.find_first_not_of(" \t");
  // Empty or all-blank text gives an empty view.
  if (first == std::string_view::npos)
    return {};
  // Here last cannot be npos, since first found a non-blank: for "  ab\t" first is 2 and last is
  // 3, giving "ab".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
