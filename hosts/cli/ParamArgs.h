#pragma once
// Parameters named on the command line: "NAME=VALUE", where NAME is a display name or an
// index and VALUE is in the parameter's own unit, or an enumeration's display text.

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

// The parameter with this exact display name or decimal index, or -1.
int FindParam(const IPluginBase& plug, std::string_view nameOrIndex);

// Parses "NAME=VALUE"; on failure returns nothing and says why in error.
std::optional<ParamAssignment> ParseParamAssignment(const IPluginBase& plug, std::string_view text,
                                                    std::string& error);

// Stores the value as a host change does (IParam::Set, then OnParamChange from the host), so
// that linked parameters follow. A value the parameter cannot hold is constrained, and a note on
// stderr (after "tidelark COMMAND: ") says what was stored.
void ApplyHostChange(Tidelark& plug, const ParamAssignment& change, const char* command);
