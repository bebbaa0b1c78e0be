// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two strips in one register: Pair holds strip 0's value in lane 0 and strip 1's in lane 1.
// Every operation is the IEEE double operation of the scalar primitive with the same name in
// Primitives.h, applied to each lane (packed add, mul, div, sqrt, max, min round exactly like
// their scalar forms), so a paired loop gives the bits of two scalar loops.

#include <cfloat>
#include <cmath>

#include "dsp/LaneMask.h"
#include "dsp/Primitives.h"
#include "dsp/SubSteps.h"


namespace dsp {

#if TIDELARK_SSE2

struct Pair
{
  __m128d v;

  Pair() = default;
  explicit Pair(__m128d x) : v(x) {}
  Pair(double x) : v(_mm_set1_pd(x)) {}  // the same value in both lanes
  Pair(double s0, double s1) : v(_mm_set_pd(s1, s0)) {}

  double Lane0() const { return _mm_cvtsd_f64(v); }
  double Lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
  // Two consecutive doubles p[0] (lane 0) and p[1] (lane 1), and back.
  static Pair Load(const double* p) { return Pair(_mm_loadu_pd(p)); }
  void StoreTo(double* p) const { _mm_storeu_pd(p, v); }
  // Writes lane 0 to a and lane 1 to b.
  void Store(double& a, double& b) const
  {
    a = Lane0();
    b = Lane1();
  }
};

inline Pair operator+(Pair a, Pair b) { return Pair(_mm_add_pd(a.v, b.v)); }
inline Pair operator-(Pair a, Pair b) { return Pair(_mm_sub_pd(a.v, b.v)); }
inline Pair operator*(Pair a, Pair b) { return Pair(_mm_mul_pd(a.v, b.v)); }
inline Pair operator/(Pair a, Pair b) { return Pair(_mm_div_pd(a.v, b.v)); }
inline Pair operator-(Pair a) { return Pair(_mm_xor_pd(a.v, _mm_set1_pd(-0.0))); }  // sign flip, like -x
inline Pair& operator+=(Pair& a, Pair b) { return a = a + b; }

// Lane masks of comparisons (all bits set where true) and the selection mask ? x : y.
inline Pair Less(Pair a, Pair b) { return Pair(_mm_cmplt_pd(a.v, b.v)); }
inline Pair Greater(Pair a, Pair b) { return Pair(_mm_cmpgt_pd(a.v, b.v)); }
inline Pair Select(Pair mask, Pair x, Pair y)
{
  return Pair(_mm_or_pd(_mm_and_pd(mask.v, x.v), _mm_andnot_pd(mask.v, y.v)));
}

// True when both lanes are +0 or -0.
inline bool BothZero(Pair x) { return _mm_movemask_pd(_mm_cmpeq_pd(x.v, _mm_setzero_pd())) == 3; }

// |x|: the sign bit cleared, like fabs.
inline Pair Abs(Pair x) { return Pair(_mm_andnot_pd(_mm_set1_pd(-0.0), x.v)); }
inline Pair Sqrt(Pair x) { return Pair(_mm_sqrt_pd(x.v)); }

// Flush: |x| < DBL_MIN ? +0.0 : x (a NaN compares false and passes).
inline Pair Flush(Pair x) { return Pair(_mm_andnot_pd(_mm_cmplt_pd(Abs(x).v, _mm_set1_pd(DBL_MIN)), x.v)); }

// Clamp: v < lo ? lo : (hi < v ? hi : v), as maxpd(lo, v) then minpd(hi, r), exactly the scalar form.
inline Pair Clamp(Pair v, Pair lo, Pair hi) { return Pair(_mm_min_pd(hi.v, _mm_max_pd(lo.v, v.v))); }


#else

// Without SSE2 (or with TIDELARK_NO_SIMD): the same interface on two plain doubles.
struct Pair
{
  double a, b;

  Pair() = default;
  Pair(double x) : a(x), b(x) {}
  Pair(double s0, double s1) : a(s0), b(s1) {}

  double Lane0() const { return a; }
  double Lane1() const { return b; }
  static Pair Load(const double* p) { return Pair(p[0], p[1]); }
  void StoreTo(double* p) const
  {
    p[0] = a;
    p[1] = b;
  }
  void Store(double& x, double& y) const
  {
    x = a;
    y = b;
  }
};

inline Pair operator+(Pair x, Pair y) { return Pair(x.a + y.a, x.b + y.b); }
inline Pair operator-(Pair x, Pair y) { return Pair(x.a - y.a, x.b - y.b); }
inline Pair operator*(Pair x, Pair y) { return Pair(x.a * y.a, x.b * y.b); }
inline Pair operator/(Pair x, Pair y) { return Pair(x.a / y.a, x.b / y.b); }
inline Pair operator-(Pair x) { return Pair(-x.a, -x.b); }
inline Pair& operator+=(Pair& x, Pair y) { return x = x + y; }
// Masks are 1.0 (true) or 0.0 here.
inline Pair Less(Pair x, Pair y) { return Pair(x.a < y.a ? 1.0 : 0.0, x.b < y.b ? 1.0 : 0.0); }
inline Pair Greater(Pair x, Pair y) { return Pair(x.a > y.a ? 1.0 : 0.0, x.b > y.b ? 1.0 : 0.0); }
inline Pair Select(Pair mask, Pair x, Pair y) { return Pair(mask.a != 0.0 ? x.a : y.a, mask.b != 0.0 ? x.b : y.b); }
inline bool BothZero(Pair x) { return x.a == 0.0 && x.b == 0.0; }
inline Pair Abs(Pair x) { return Pair(std::fabs(x.a), std::fabs(x.b)); }
inline Pair Sqrt(Pair x) { return Pair(std::sqrt(x.a), std::sqrt(x.b)); }
inline Pair Flush(Pair x) { return Pair(Flush(x.a), Flush(x.b)); }
inline Pair Clamp(Pair v, Pair lo, Pair hi) { return Pair(Clamp(v.a, lo.a, hi.a), Clamp(v.b, lo.b, hi.b)); }

#endif

// The remaining primitives, lane by lane, in the operation order of their scalar forms.
inline Pair Smooth(Pair x)
{
  const Pair x2 = x * x;
  return 3.0 * x2 - 2.0 * (x2 * x);
}

inline Pair SmoothClamped(Pair x) { return Smooth(Clamp(x, 0.0, 1.0)); }

inline Pair ParabolicSine(Pair v) { return kFourOverPi * v - (kFourOverPiSquared * v) * Abs(v); }

inline Pair OnePole(Pair k, Pair oneMinusK, Pair x, Pair y) { return k * x + Flush(oneMinusK * y); }
inline Pair OnePole(const OnePoleCoef& c, Pair x, Pair y) { return OnePole(Pair(c.k), Pair(c.complement), x, y); }

// Span of a sub-step loop from the previous sample's value to the current one: one step per
// sub-step (f = 1/N) and the flushed midpoint the arc starts from.
struct SubStepSpan
{
  Pair step, mid;

  SubStepSpan(Pair previous, Pair current, double f)
    : step((current - previous) * f), mid(Flush(current * 0.5 + previous * 0.5))
  {
  }
};

// Sub-step 0 sits exactly at the start of its span: its position k f j is +0 for every finite,
// positive f and jitter factor j, so its arc is +0 and its crossfade weights are +0 and S(j). The
// loops, unrolled over a compile-time sub-step count, take these values instead of computing them;
// everything else is computed as written, so the results keep their bits.

// Arc interpolation at sub-step k with jitter j: from mid one step per sub-step, bulging by up to D
// steps along a quarter circle, arc = sqrt((2 - t) t) at t = k f j.
inline Pair ArcAt(double k, double f, Pair j, Pair step, double depth, Pair mid)
{
  Pair arc = 0.0;
  if (k != 0.0)
  {
    const Pair t = f * k * j;
    arc = Sqrt((2.0 - t) * t);
  }
  return arc * step * depth + step * k + mid;
}

// Crossfade weights at sub-step k with jitter j: the previous sample's S(k f j) and the current
// sample's S((1 - k f) j); at sub-step 0, S(+0) = +0 and S(j).
struct CrossfadeWeights
{
  Pair prev, cur;

  CrossfadeWeights(double k, double f, Pair j)
    : prev(k == 0.0 ? Pair(0.0) : SmoothClamped(k * f * j)), cur(SmoothClamped(k == 0.0 ? j : (1.0 - k * f) * j))
  {
  }
};

// The wet stage's variant of the crossfade at sub-step k with jitter j: the previous sample's
// S(k f j j) and the current sample's S((1 - k f j) j); at sub-step 0, +0 and S(j).
struct WetCrossfadeWeights
{
  Pair prev, cur;

  WetCrossfadeWeights(double k, double f, Pair j)
    : prev(k == 0.0 ? Pair(0.0) : SmoothClamped(k * f * j * j)), cur(SmoothClamped(k == 0.0 ? j : (1.0 - k * f * j) * j))
  {
  }
};

inline Pair HalfSampleAverage(Pair v, Pair& h)
{
  const Pair result = v - (v - h) * 0.5;
  h = Flush(v);
  return result;
}

// Biquad coefficients in both lanes, set once for loops that run a filter many times.
struct PairCoefs
{
  Pair b0, b1, b2, a1, a2;

  explicit PairCoefs(const BiquadCoefs& c) : b0(c.b0), b1(c.b1), b2(c.b2), a1(c.a1), a2(c.a2) {}
  // Lane s with filter cs.
  PairCoefs(const BiquadCoefs& c0, const BiquadCoefs& c1)
    : b0(c0.b0, c1.b0), b1(c0.b1, c1.b1), b2(c0.b2, c1.b2), a1(c0.a1, c1.a1), a2(c0.a2, c1.a2)
  {
  }
};

// Biquad with coefficients shared by both lanes and a state pair per lane.
template <class Coefs>
inline Pair Biquad(const Coefs& c, Pair in, Pair& z1, Pair& z2)
{
  const Pair out = c.b0 * in + z1;
  z1 = Flush(c.b1 * in + z2 - c.a1 * out);
  z2 = Flush(c.b2 * in - c.a2 * out);
  return out;
}

// Staging buffer of one Pair per sub-step, lanes interleaved, for the library calls of a loop.
// The calls of a whole loop run in a loop of their own, or one sub-step at a time next to other
// work that they can overlap; either way no vector state is held in a register across a call.
struct PairBuffer
{
  alignas(16) double v[2 * kMaxSubSteps];

  Pair operator[](int k) const { return Pair::Load(v + 2 * k); }
  void Set(int k, Pair x) { x.StoreTo(v + 2 * k); }
  // Both lanes of the first n entries replaced by the C library's sines of them.
  void Sin(int n)
  {
    for (int i = 0; i < 2 * n; ++i)
      v[i] = std::sin(v[i]);
  }
  // Both lanes of the first n entries replaced by their natural logarithms.
  void Log(int n)
  {
    for (int i = 0; i < 2 * n; ++i)
      v[i] = std::log(v[i]);
  }
  // Both lanes of entry k replaced by their sines, or by their natural logarithms.
  void SinAt(int k)
  {
    v[2 * k] = std::sin(v[2 * k]);
    v[2 * k + 1] = std::sin(v[2 * k + 1]);
  }
  void LogAt(int k)
  {
    v[2 * k] = std::log(v[2 * k]);
    v[2 * k + 1] = std::log(v[2 * k + 1]);
  }
};

// A lane mask as a selection mask for Select.
inline Pair SelectMask(LaneMask runs) { return Less(Pair(runs.lane0 ? -1.0 : 0.0, runs.lane1 ? -1.0 : 0.0), 0.0); }

// Writes lane 0 to a and lane 1 to b where the lane runs.
inline void StoreLanes(Pair x, double& a, double& b, LaneMask runs)
{
  if (runs.lane0)
    a = x.Lane0();
  if (runs.lane1)
    b = x.Lane1();
}

// The same into a lane pair p[0], p[1].
inline void StoreLanes(Pair x, double* p, LaneMask runs) { StoreLanes(x, p[0], p[1], runs); }

} // namespace dsp
