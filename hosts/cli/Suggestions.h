// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "did you mean ...?": the known names nearest to a name the tool does not know (a parameter, a
// command, an option, a preset, an enumeration's text), by edit distance.

#include <string>
#include <string_view>
#include <vector>

// The form in which names are compared: by default the text in ASCII lower case.
using NameKey = std::string (*)(std::string_view text);
std::string LowerAscii(std::string_view text);

// The candidates nearest to typed, compared in their key form: an insertion, a deletion, a
// replacement or a swap of two neighbouring characters is one edit. Only those at the smallest
// distance are offered, at most three, in the order of candidates, and none that needs more than
// one edit in three characters of the longer text, or nothing but edits. When none is that near,
// the candidates that contain typed (three characters or more) are offered instead.
std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& candidates,
                                      NameKey key = LowerAscii);

// " (did you mean 'a', 'b' or 'c'?)" for the names, each quoted; empty for none.
std::string DidYouMean(const std::vector<std::string>& names);
