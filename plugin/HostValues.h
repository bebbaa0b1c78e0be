#pragma once
// The parameters' stored values as the engine's block snapshot reads them: switches and list
// entries truncated toward zero, gains from dB, percentages as fractions.

#include <cmath>

#include "dsp/BlockParams.h"

namespace hostvalue {

// A switch or list entry: the stored value truncated toward zero.
inline int Entry(double v) { return static_cast<int>(v); }
// "Power" and "Bypass" are read inverted, as int(1 - value).
inline int Inverted(double v) { return static_cast<int>(1.0 - v); }
// dB to linear factor, 10^(dB/20).
inline double DbToGain(double db) { return std::exp(db * dsp::kDbToGain); }
// A level given in dB below full scale (threshold, level calibration) as a linear factor.
inline double BelowFullScaleGain(double db) { return std::exp(-db * dsp::kDbToGain); }
inline double Fraction(double percent) { return percent / 100.0; }

} // namespace hostvalue
