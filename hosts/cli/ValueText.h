// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as the tool prints them.

#include <string>

// The shortest text that reads back as exactly v ("-0" for negative zero, "-inf" and "inf").
std::string ShortestText(double v);
