// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converts the current parameter values into the engine's per-block snapshot: gains and
// percentages converted, switches and list entries read once as what they mean.

#include "dsp/BlockParams.h"

// values[i] is the current value of parameter i (EParams order, kNumParams entries).
dsp::BlockParams MakeBlockParams(const double* values);
