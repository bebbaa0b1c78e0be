#pragma once
// Output clipper of one channel: a blend of an anti-aliased hard clipper and a
// sine-driven cubic soft clipper on sub-steps; the result stays within +-1.

#include "dsp/BlockConstants.h"
#include "dsp/Random.h"

namespace dsp {

struct ClipperState
{
  double prevPre = kTiny;  // input of the previous sample (kept whether or not the clipper runs)
  double x1 = 0.0;         // hard-clipper input one and two calls ago
  double x2 = 0.0;
  double f2Prev = 0.0;     // F2(x1)
  double d1Prev = 0.0;     // first divided difference of the previous call

  void ClearAntiAliasing() { x1 = x2 = f2Prev = d1Prev = 0.0; }
};

// Clipper for one channel sample when "Clip" is above 1 %; returns the clipped sample.
double RunClipper(ClipperState& st, const BlockConstants& bc, RandomState& rng, double pre);

} // namespace dsp
