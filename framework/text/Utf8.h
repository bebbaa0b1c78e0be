// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 for every text the plug-in and its editor handle (typed keys, drawn and entered text,
// preset names): encoding a code point, character boundaries, and repair of invalid bytes.

#include <cstddef>
#include <string>
#include <string_view>

// The code point's UTF-8 bytes appended to out; false (nothing appended) for surrogates and values
// above U+10FFFF.
bool AppendUtf8(char32_t cp, std::string& out);

// The byte position of the character after (or before) the one at pos; the string's ends stay put.
size_t NextCharBoundary(std::string_view s, size_t pos);
size_t PrevCharBoundary(std::string_view s, size_t pos);
// The last character boundary at or before pos (pos itself when a character starts there): where
// text cut to at most pos bytes ends without splitting a character.
size_t CharBoundaryAtOrBefore(std::string_view s, size_t pos);
// The text with every invalid or truncated sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view s);
bool IsValidUtf8(std::string_view s);
