// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text the user typed: echoed back in a message on one line and harmless to the terminal, and
// read without the blanks around it.

#include <string>
#include <string_view>

// text in single quotes, with control characters shown as escapes (\n, \t, \r, \x1b, ...) so
// that a refused value can neither act on the terminal nor split the message over lines.
std::string Quoted(std::string_view text);

// text without the spaces and tabs at its start and end.
std::string_view Trimmed(std::string_view text);
