#pragma once
// Converts the current parameter values into the engine's per-block snapshot.

#include "dsp/BlockParams.h"

// values[i] is the current value of parameter i (EParams order, kNumParams entries).
dsp::BlockParams MakeBlockParams(const double* values);
