// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Port symbols made from display names.

#include <string>

// The name lower-cased, every run of characters other than a-z and 0-9 turned into one "_";
// a leading digit gets a "_" in front, as a symbol cannot start with one.
std::string LV2SymbolFromName(const std::string& name);
