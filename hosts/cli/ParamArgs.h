#pragma once
// Parameters named on the command line: "NAME=VALUE", where NAME is a display name or an
// index and VALUE is in the parameter's own unit, or an enumeration's display text.

#include <optional>
#include <string>
#include <string_view>

class IPluginBase;

struct ParamAssignment
{
  int paramIdx;
  double value;
};

// The parameter with this exact display name or decimal index, or -1.
int FindParam(const IPluginBase& plug, std::string_view nameOrIndex);

// Parses "NAME=VALUE"; on failure returns nothing and says why in error.
std::optional<ParamAssignment> ParseParamAssignment(const IPluginBase& plug, std::string_view text,
                                                    std::string& error);
