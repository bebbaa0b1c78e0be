// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sub-step machinery: the stages run N times per sample on values interpolated
// between the previous and the current sample and average the results.

#include <cmath>

namespace dsp {

// Largest sub-step count; loops stage per-sub-step values in arrays of this size.
inline constexpr int kMaxSubSteps = 16;

// Sub-step count N for an "OverSampling" index 0..4; other indices keep the current count.
inline int SubStepsForOversampling(int index, int current)
{
  constexpr int kCounts[5] = {2, 4, 8, 12, 16};
  return (index >= 0 && index < 5) ? kCounts[index] : current;
}

// Runs body.template operator()<N>() with the sub-step count n as a compile-time constant, so a
// stage's sub-step loops are built once per count (n is always one of 2, 4, 8, 12, 16).
template <class Body>
decltype(auto) WithSubSteps(int n, Body&& body)
{
  switch (n)
  {
    case 2: return body.template operator()<2>();
    case 4: return body.template operator()<4>();
    case 8: return body.template operator()<8>();
    case 12: return body.template operator()<12>();
    default: return body.template operator()<16>();
  }
}

// Arc depth D: how far the interpolation bulges along a quarter circle, by N.
inline double ArcDepth(int n)
{
  switch (n)
  {
    case 4: return 0.74196552;
    case 8: return 0.66994188;
    case 12: return 0.65144;
    case 16: return 0.643;
    default: return 1.1547;
  }
}

// Output trim of the clipper by N (0, -0.05, -0.12, -0.13, -0.14 dB).
inline double OutputTrim(int n)
{
  switch (n)
  {
    case 4: return 0.9942600739529567;
    case 8: return 0.9862794856312104;
    case 12: return 0.9851446428040349;
    case 16: return 0.9840111057611337;
    default: return 1.0;
  }
}

} // namespace dsp
