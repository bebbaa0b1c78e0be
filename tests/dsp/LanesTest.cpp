// SPDX-License-Identifier: GPL-3.0-or-later
// The two-lane type against the scalar primitives: every lane of a Pair operation gives the bits of
// the scalar primitive, and the sub-step 0 shortcuts the bits of the full expressions.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/FilterBank.h"
#include "dsp/Lanes.h"
#include "dsp/SubSteps.h"

namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Values around every branch of the primitives: signed zeros, subnormals, the flush limit, the
// clamp limits, large magnitudes, infinities and NaN.
std::vector<double> EdgeValues()
{
  const double inf = std::numeric_limits<double>::infinity();
  return {0.0,     -0.0,     5e-324,   -5e-324, DBL_MIN * 0.5, -DBL_MIN * 0.5, DBL_MIN, -DBL_MIN, 1e-300,
          0.25,    -0.25,    0.5,      -0.5,    0.999999,      1.0,            -1.0,    1.0000001, 3.5,
          -1e300,  1e300,    inf,      -inf,    std::nan("")};
}

// Checks one lane-wise operation against its scalar form for every pair of edge values.
template <class PairOp, class ScalarOp>
void ExpectLanesMatch(const char* name, PairOp pairOp, ScalarOp scalarOp)
{
  const std::vector<double> v = EdgeValues();
  for (double a : v)
    for (double b : v)
    {
      double lane0 = 0.0, lane1 = 0.0;
      pairOp(dsp::Pair(a, b)).Store(lane0, lane1);
      ASSERT_EQ(Bits(lane0), Bits(scalarOp(a))) << name << " lane 0 of " << a << ", " << b;
      ASSERT_EQ(Bits(lane1), Bits(scalarOp(b))) << name << " lane 1 of " << a << ", " << b;
    }
}

TEST(LanesTest, EveryPrimitiveGivesTheScalarBitsInEachLane)
{
  using dsp::Pair;
  ExpectLanesMatch("Flush", [](Pair x) { return dsp::Flush(x); }, [](double x) { return dsp::Flush(x); });
  ExpectLanesMatch("Abs", [](Pair x) { return dsp::Abs(x); }, [](double x) { return std::fabs(x); });
  ExpectLanesMatch("Sqrt", [](Pair x) { return dsp::Sqrt(x); }, [](double x) { return std::sqrt(x); });
  ExpectLanesMatch("Negate", [](Pair x) { return -x; }, [](double x) { return -x; });
  ExpectLanesMatch("Clamp01", [](Pair x) { return dsp::Clamp(x, 0.0, 1.0); },
                   [](double x) { return dsp::Clamp(x, 0.0, 1.0); });
  ExpectLanesMatch("ClampSigned", [](Pair x) { return dsp::Clamp(x, -1.0, 1.0); },
                   [](double x) { return dsp::Clamp(x, -1.0, 1.0); });
  ExpectLanesMatch("Smooth", [](Pair x) { return dsp::Smooth(x); }, [](double x) { return dsp::Smooth(x); });
  ExpectLanesMatch("SmoothClamped", [](Pair x) { return dsp::SmoothClamped(x); },
                   [](double x) { return dsp::SmoothClamped(x); });
  ExpectLanesMatch("ParabolicSine", [](Pair x) { return dsp::ParabolicSine(x); },
                   [](double x) { return dsp::ParabolicSine(x); });
  ExpectLanesMatch("OnePole", [](Pair x) { return dsp::OnePole(0.3, 0.7, x, x * 0.5); },
                   [](double x) { return dsp::OnePole(0.3, 0.7, x, x * 0.5); });
  ExpectLanesMatch("Select", [](Pair x) { return dsp::Select(dsp::Less(x, 0.0), x + 1.0, x * 2.0); },
                   [](double x) { return x < 0.0 ? x + 1.0 : x * 2.0; });
  ExpectLanesMatch("SelectGreater", [](Pair x) { return dsp::Select(dsp::Greater(x, 0.25), 7.0, x); },
                   [](double x) { return x > 0.25 ? 7.0 : x; });
  ExpectLanesMatch(
    "HalfSampleAverage",
    [](Pair x) {
      Pair h = x * 3.0;
      const Pair r = dsp::HalfSampleAverage(x, h);
      return r + h;
    },
    [](double x) {
      double h = x * 3.0;
      const double r = dsp::HalfSampleAverage(x, h);
      return r + h;
    });
  const dsp::BiquadCoefs c = dsp::DesignFromRatio(dsp::kLowPass, 0.1, 0.7071);
  ExpectLanesMatch(
    "Biquad",
    [&c](Pair x) {
      Pair z1 = x * 0.5, z2 = x * 1e-310;
      const Pair out = dsp::Biquad(c, x, z1, z2);
      return out + z1 - z2;
    },
    [&c](double x) {
      double z1 = x * 0.5, z2 = x * 1e-310;
      const double out = dsp::Biquad(c, x, z1, z2);
      return out + z1 - z2;
    });
}

// Sub-step 0's interpolation is taken from known values; every step and midpoint (signed zeros,
// subnormals, infinities, NaN) and every jitter factor must give the bits of the full expressions.
// Where both terms of the last sum are NaN, IEEE 754 leaves open which payload the sum keeps (the
// compiler may order the operands either way): there only NaN is checked.
TEST(LanesTest, SubStepZeroShortcutsGiveTheBitsOfTheFullExpressions)
{
  const std::vector<double> v = EdgeValues();
  const double jitters[] = {0.7, 0.973, 1.0, 1.027, 1.3, 0.9999999, 1.0000001};
  for (int n : {2, 4, 8, 12, 16})
  {
    const double f = std::min(1.0, 1.0 / n);
    const double depth = dsp::ArcDepth(n);
    for (double j : jitters)
    {
      const double k = 0.0;
      double prev = 0.0, cur = 0.0, unused = 0.0;
      const dsp::CrossfadeWeights w(k, f, dsp::Pair(j));
      w.prev.Store(prev, unused);
      w.cur.Store(cur, unused);
      ASSERT_EQ(Bits(prev), Bits(dsp::SmoothClamped(k * f * j))) << n << " " << j;
      ASSERT_EQ(Bits(cur), Bits(dsp::SmoothClamped((1.0 - k * f) * j))) << n << " " << j;
      const dsp::WetCrossfadeWeights wet(k, f, dsp::Pair(j));
      wet.prev.Store(prev, unused);
      wet.cur.Store(cur, unused);
      ASSERT_EQ(Bits(prev), Bits(dsp::SmoothClamped(k * f * j * j))) << n << " " << j;
      ASSERT_EQ(Bits(cur), Bits(dsp::SmoothClamped((1.0 - k * f * j) * j))) << n << " " << j;
      for (double step : v)
        for (double mid : v)
        {
          const double t = f * k * j;
          const double full = std::sqrt((2.0 - t) * t) * step * depth + step * k + mid;
          double value = 0.0;
          dsp::ArcAt(k, f, dsp::Pair(j), dsp::Pair(step), depth, dsp::Pair(mid)).Store(value, unused);
          if (std::isnan(step * k) && std::isnan(mid))
            ASSERT_TRUE(std::isnan(value)) << n << " " << j << " " << step << " " << mid;
          else
            ASSERT_EQ(Bits(value), Bits(full)) << n << " " << j << " " << step << " " << mid;
        }
    }
  }
}

} // namespace
