// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared signal-processing primitives of the engine. Every expression keeps the
// evaluation order the engine's exact output depends on; do not reassociate.

#include <cfloat>
#include <cmath>

// The SSE2 forms of the primitives where the processor has them. TIDELARK_NO_SIMD builds the plain
// forms instead, so that they are built and tested on any machine.
#if defined(__SSE2__) && !defined(TIDELARK_NO_SIMD)
#define TIDELARK_SSE2 1
#include <emmintrin.h>
#else
#define TIDELARK_SSE2 0
#endif

namespace dsp {

inline constexpr double kPi = 3.141592653589793;
// 4/pi and 4/pi^2 of the parabolic sine, computed once in double.
inline constexpr double kFourOverPi = 4.0 / kPi;
inline constexpr double kFourOverPiSquared = 4.0 / (kPi * kPi);
// Offset added to signals and used as the resting value of most states.
inline constexpr double kTiny = 1e-15;
// ln(x) * 20 / ln(10): natural logarithm to dB.
inline constexpr double kLnToDb = 8.685889638065037;

// Denormal flush: zero or subnormal (all exponent bits zero) becomes +0.0; NaN and inf pass.
inline double Flush(double x)
{
  return std::fabs(x) < DBL_MIN ? 0.0 : x;
}

// v < lo ? lo : (hi < v ? hi : v) for lo <= hi; a NaN passes through. The SSE2 form is
// branch-free: maxsd(lo, v) is lo > v ? lo : v and minsd(hi, r) is hi < r ? hi : r, exactly.
inline double Clamp(double v, double lo, double hi)
{
#if TIDELARK_SSE2
  const __m128d r = _mm_max_sd(_mm_set_sd(lo), _mm_set_sd(v));
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(hi), r));
#else
  const double r = v < lo ? lo : v;
  return hi < r ? hi : r;
#endif
}

// Smoothstep 3x^2 - 2x^3 of an already clamped x.
inline double Smooth(double x)
{
  const double x2 = x * x;
  return 3.0 * x2 - 2.0 * (x2 * x);
}

// Smoothstep after clamping x to [0, 1].
inline double SmoothClamped(double x)
{
  return Smooth(Clamp(x, 0.0, 1.0));
}

// Parabolic sine: (4/pi) v - (4/pi^2) v |v|.
inline double ParabolicSine(double v)
{
  return kFourOverPi * v - (kFourOverPiSquared * v) * std::fabs(v);
}

// One-pole smoother y = k x + flush((1 - k) y); oneMinusK is 1 - k computed once.
inline double OnePole(double k, double oneMinusK, double x, double y)
{
  return k * x + Flush(oneMinusK * y);
}

// A one-pole smoother's coefficient k with its complement 1 - k, computed once per block.
struct OnePoleCoef
{
  double k = 0.0;
  double complement = 1.0;
  static OnePoleCoef Of(double k) { return {k, 1.0 - k}; }
};

inline double OnePole(const OnePoleCoef& c, double x, double y) { return OnePole(c.k, c.complement, x, y); }

// Half-sample average (v + h) / 2, computed as v - (v - h) * 0.5; h then holds v.
inline double HalfSampleAverage(double v, double& h)
{
  const double result = v - (v - h) * 0.5;
  h = Flush(v);
  return result;
}

// Biquad coefficients (a0 = 1).
struct BiquadCoefs
{
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

// Transposed direct form II: the state pair z1, z2 lives with the strip, the coefficients in the shared table.
inline double Biquad(const BiquadCoefs& c, double in, double& z1, double& z2)
{
  const double out = c.b0 * in + z1;
  z1 = Flush(c.b1 * in + z2 - c.a1 * out);
  z2 = Flush(c.b2 * in - c.a2 * out);
  return out;
}

} // namespace dsp
