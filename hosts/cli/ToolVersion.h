// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version the tool reports: the plug-in's, from its configuration.

#include <string>

// "1.3.8": major, minor and patch of a vendor version (major in the upper 16 bits, then minor
// and patch a byte each).
std::string VersionNumberText(int vendorVersion);

// What 'tidelark --version' prints: "tidelark (KVT Tidelark v1.3) 1.3.8", the program, the
// product it belongs to and the version, the last word being the version as scripts expect.
std::string ToolVersionLine();
