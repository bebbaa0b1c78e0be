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

// Jitter of the clipper's sub-steps per channel: 1 +- 1e-7 by the lowest bit of a draw.
struct ClipperJitter
{
  static constexpr double kUp = 1.0000001;
  static constexpr double kDown = 0.9999999;

  double j[kMaxSubSteps][2];  // [sub-step][channel], the channels side by side

  // Channel 0's n draws first, then channel 1's (n as for SubStepJitter).
  template <class Count>
  void Draw(RandomState& rng, Count n)
  {
    // Indexed by the bit rather than chosen by a branch: the bits are random, so a branch would miss half the time.
    constexpr double kByBit[2] = {kDown, kUp};
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < n; ++k)
        j[k][c] = kByBit[rng.NextBit() ? 1 : 0];
  }
};

// Clipper for both channels over count frames when "Clip" is above 1 %, frame i with jitter[i];
// pre holds the clipped samples on return.
void RunClippers(ClipperState (&st)[2], const BlockConstants& bc, const ClipperJitter* jitter, double (*pre)[2],
                 int count);

} // namespace dsp
