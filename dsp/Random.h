// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's single random generator (xoroshiro128++) and the jitter factors
// that modulate the sub-step interpolation weights by up to +-30 %.

#include <cstdint>

#include "dsp/Primitives.h"
#include "dsp/SubSteps.h"

namespace dsp {

// Fixed seed shared by every instance, so renders are reproducible.
inline constexpr std::uint64_t kRandomSeed0 = 0x9E3779B97F4A7C15ull;
inline constexpr std::uint64_t kRandomSeed1 = 0;

// A draw r gives the position u = (r mod 44100) / 22050 clamped to [0, 1] (so half of all draws
// give 1) and the shape m = 0.7 (1 - s) + 1.3 s with s = S(u) (smooth) or s = u (linear).
// m depends only on r mod 44100, so both shapes are tabulated at compile time for every
// remainder, bit for bit as the formulas compute them, which keeps a division and the clamp out
// of every draw.
inline constexpr int kJitterPositions = 44100;

struct JitterShapes
{
  double smooth[kJitterPositions];
  double linear[kJitterPositions];
};

constexpr double JitterPosition(int x)
{
  const double u = static_cast<double>(x) / 22050.0;
  return u < 0.0 ? 0.0 : (1.0 < u ? 1.0 : u);
}

constexpr JitterShapes MakeJitterShapes()
{
  JitterShapes t{};
  for (int x = 0; x < kJitterPositions; ++x)
  {
    const double u = JitterPosition(x);
    const double u2 = u * u;
    const double s = 3.0 * u2 - 2.0 * (u2 * u);
    t.smooth[x] = 0.7 * (1.0 - s) + 1.3 * s;
    t.linear[x] = 0.7 * (1.0 - u) + 1.3 * u;
  }
  return t;
}

inline constexpr JitterShapes kJitterShapes = MakeJitterShapes();

struct RandomState
{
  std::uint64_t s0 = kRandomSeed0;
  std::uint64_t s1 = kRandomSeed1;

  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  // One xoroshiro128++ step.
  std::uint64_t Next()
  {
    const std::uint64_t a = s0;
    std::uint64_t b = s1;
    const std::uint64_t result = Rotl(a + b, 17) + a;
    b ^= a;
    s0 = Rotl(a, 49) ^ b ^ (b << 21);
    s1 = Rotl(b, 28);
    return result;
  }

  // Jitter factor with smoothstep shaping; depth e = squared noise amount, 0 gives exactly 1.
  double JitterSmooth(double depth) { return JitterFromShape(kJitterShapes.smooth, depth); }

  // Jitter factor with linear shaping (wet loop).
  double JitterLinear(double depth) { return JitterFromShape(kJitterShapes.linear, depth); }

  // Shape index of one draw: r mod 44100.
  int NextShapeIndex() { return static_cast<int>(Next() % 44100u); }

  double JitterFromShape(const double* shape, double depth)
  {
    const double m = shape[NextShapeIndex()];
    return m * depth + (1.0 - depth);
  }

  // Lowest bit of one draw (clipper).
  bool NextBit() { return (Next() & 1u) != 0; }
};

// Jitter factors of one loop, one per sub-step, drawn ahead of the loop that uses them.
struct SubStepJitter
{
  double j[kMaxSubSteps];

  // n is an int, or a std::integral_constant where the sub-step count is known at compile time.
  template <class Count>
  void DrawSmooth(RandomState& rng, double depth, Count n)
  {
    for (int k = 0; k < n; ++k)
      j[k] = rng.JitterSmooth(depth);
  }
  template <class Count>
  void DrawLinear(RandomState& rng, double depth, Count n)
  {
    for (int k = 0; k < n; ++k)
      j[k] = rng.JitterLinear(depth);
  }
};

} // namespace dsp
