// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Parameters named on the command line: "NAME=VALUE", where NAME is a parameter's display name,
// its LV2 port symbol or its index, and VALUE is read as ParamValueText.h describes.

#include <optional>
#include <string>
#include <string_view>

class IPluginBase;
class Tidelark;

struct ParamAssignment
{
  int paramIdx;
  double value;          // a number beyond what a double holds is the largest double of its sign
  std::string valueText; // as typed
};

// The parameter named by nameOrIndex, or -1: its display name, matched without regard to case
// and with any run of spaces or punctuation matching any other ("l threshold", "L_Threshold"),
// which makes its LV2 port symbol ("l_threshold") a name too; or its decimal index.
int FindParam(const IPluginBase& plug, std::string_view nameOrIndex);

// Parses "NAME=VALUE" (spaces around NAME and VALUE ignored); on failure returns nothing and
// says why in error, with the names or texts nearest to one that is not known.
std::optional<ParamAssignment> ParseParamAssignment(const IPluginBase& plug, std::string_view text,
                                                    std::string& error);

// Stores the value as a host change does (IParam::Set, then OnParamChange from the host), so
// that linked parameters follow. A value the parameter cannot hold is constrained, and a note on
// stderr (after "tidelark COMMAND: ") says what was stored.
void ApplyHostChange(Tidelark& plug, const ParamAssignment& change, const char* command);
