// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The declaration table of the 46 parameters, one row each, in index order.

#include <array>
#include <span>

#include "framework/plug/IParam.h"
#include "plugin/Parameters.h"

class IPluginBase;

struct ParamSpec
{
  EParams index;
  IParam::EParamType type;
  const char* name;
  double defaultVal;
  double minVal; // enumerations: 0
  double maxVal; // enumerations: number of texts - 1
  double step;
  const char* label;
  int flags; // the bits the plug-in passes; int and enum parameters also get "stepped"
  IParam::EShape shape;
  std::span<const char* const> texts; // enumerations only
};

extern const std::array<ParamSpec, kNumParams> kParamTable;

// Declares every parameter of the table on the plug-in, in index order.
void DeclareParameters(IPluginBase& plug);
