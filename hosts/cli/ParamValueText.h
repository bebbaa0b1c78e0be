// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A parameter's value as typed after "NAME=": the value itself ("18", as 'tidelark info' lists
// it and as the plug-in stores it), one of the texts the parameter or the editor shows for a
// value ("1/4", "ext 1", "FR", "-inf dB", "4x" for "OverSampling"), or a number as the editor
// shows it, with the parameter's unit ("-18 dB" for a threshold, which the editor shows negated).

#include <optional>
#include <string>
#include <string_view>

class IParam;

// The value that text gives parameter paramIdx, or nothing with the reason in error. Texts
// match without regard to case. A number beyond what a double holds is the largest double of
// its sign, so that it is constrained like any value out of range. A value whose sign is the
// opposite of the one its form takes (a threshold given as "-18", or as "18 dB") is refused:
// constrained, it would land at the far end of the range and do nothing.
std::optional<double> ReadParamValue(const IParam& param, int paramIdx, std::string_view text, std::string& error);
