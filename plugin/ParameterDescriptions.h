// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each parameter does, in one sentence, and what the editor calls the values of its
// switches and value lists: written once here for hosts (the LV2 description) and for the
// manual's control tables, which both take them from DescribeParam.

#include <span>

#include "plugin/Parameters.h"

struct ParamDescription
{
  // A shared parameter, or the "L " parameter of a strip setting, whose row also describes its
  // "R " partner (the sentence speaks of "the strip"; a host's group says which one).
  EParams param;
  const char* comment; // one sentence: what the parameter does
  // A switch's or "OverSampling"'s values 0, 1, ... in the words the editor's artwork prints for
  // them; empty for a continuous parameter and an enumeration (its display texts name its values).
  std::span<const char* const> valueNames;
  // The editor's own state rather than a setting of the sound: a host need not offer it for
  // automation (the AAX host interface still lets it be automated).
  bool editorState = false;
};

// The description of parameter paramIdx (0 to kNumParams - 1).
const ParamDescription& DescribeParam(int paramIdx);

// Whether a host should offer parameter paramIdx for automation: every parameter but the editor's
// own state. The host formats take this one rule.
inline bool HostAutomates(int paramIdx) { return !DescribeParam(paramIdx).editorState; }
