#pragma once
// UTF-8 helpers for text entry and drawing: character boundaries and repair of invalid bytes.

#include <cstddef>
#include <string>
#include <string_view>

// The byte position of the character after (or before) the one at pos; the string's ends stay put.
size_t NextCharBoundary(std::string_view s, size_t pos);
size_t PrevCharBoundary(std::string_view s, size_t pos);
// The text with every invalid or truncated sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view s);
bool IsValidUtf8(std::string_view s);
