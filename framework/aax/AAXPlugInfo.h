// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the plug-in tells the host layer beyond its configuration record.

#include <cstdint>
#include <vector>

struct AAXPlugInfo
{
  const char* names;            // effect and package names separated by line breaks
  int32_t category;             // AAXCategory
  const char* effectID;         // reverse-domain identifier of the effect
  const char* manufacturerName; // the collection's manufacturer name
  std::vector<uint32_t> plugInTypeCodes;    // one per described component, in order
  std::vector<uint32_t> audioSuiteTypeCodes;
};
