// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text between the plug-in's UTF-8 and the 128-unit UTF-16 strings of the VST3 interfaces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes text as UTF-16 into out (capacity units, terminated; cut at a character boundary).
void CopyToUtf16(std::string_view text, int16_t* out, size_t capacity);
// Reads a terminated UTF-16 string of at most capacity units as UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(const int16_t* text, size_t capacity);
// Copies text into a fixed char field, terminated and cut to fit.
void CopyToChars(std::string_view text, char* out, size_t capacity);
