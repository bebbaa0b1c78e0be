#include "dsp/Clipper.h"

#include <cmath>

#include "dsp/SubSteps.h"

namespace dsp {
namespace {

// Divided differences closer than this use the ill-conditioned branches.
constexpr double kTolerance = 1e-5;
constexpr double kTrimSmall = 0.9988493699365052;  // -0.01 dB
constexpr double kTrimLarge = 0.9885530946569389;  // -0.1 dB
constexpr double kJitterUp = 1.0000001;
constexpr double kJitterDown = 0.9999999;

inline double Sign(double v) { return static_cast<double>((v > 0.0) - (v < 0.0)); }

// First antiderivative of clamp(v, -1, 1).
inline double F1(double v)
{
  return std::fabs(v) <= 1.0 ? (v * v) / 2.0 : v * Sign(v) - 1.0 / 2.0;
}

// Second antiderivative of clamp(v, -1, 1).
inline double F2(double v)
{
  return std::fabs(v) <= 1.0 ? (v * v * v) / 6.0 : ((v * v) / 2.0 + 1.0 / 6.0) * Sign(v) - v / 2.0;
}

// One call of the second-order anti-aliased hard clipper clamp(x, -1, 1).
inline double AntialiasedHardClip(ClipperState& st, double x)
{
  const double f2x = Flush(F2(x));
  const double d1 = std::fabs(x - st.x1) < kTolerance ? F1((x + st.x1) / 2.0) : (f2x - st.f2Prev) / (x - st.x1);
  double result;
  if (std::fabs(x - st.x2) < kTolerance)
  {
    const double xb = (st.x2 + x) / 2.0;
    const double d = xb - st.x1;
    if (std::fabs(d) < kTolerance)
      result = Clamp((st.x1 + xb) / 2.0, -1.0, 1.0);
    else
      result = (2.0 / d) * (F1(xb) + (st.f2Prev - F2(xb)) / d);
  }
  else
  {
    result = 2.0 * (d1 - st.d1Prev) / (x - st.x2);
  }
  st.d1Prev = Flush(d1);
  st.x2 = Flush(st.x1);
  st.x1 = Flush(x);
  st.f2Prev = f2x;
  return result;
}

} // namespace

double RunClipper(ClipperState& st, const BlockConstants& bc, RandomState& rng, double pre)
{
  const int n = bc.subSteps;
  const double f = bc.f;
  const double D = bc.arcDepth;
  const double step = (pre - st.prevPre) * f;
  const double mid = Flush(pre * 0.5 + st.prevPre * 0.5);
  const double a = bc.clipDrive;
  const double H = bc.clipBlend;
  const double trim = bc.clipTrim;
  // Soft path first (it depends only on the draws), then the hard path with its state.
  double softPath[kMaxSubSteps];
  for (int k = 0; k < n; ++k)
  {
    const double kD = static_cast<double>(k);
    const double ls = rng.NextBit() ? kJitterUp : kJitterDown;
    const double t = kD * f * ls;
    const double arc = ArcWeight(t);
    const double u = a * ls;
    const double sv = std::sin(ArcValue(arc, step, D, kD, mid) * ls * u) * u;
    softPath[k] = 1.5 * sv - 0.5 * (sv * sv * sv);
  }
  double sum = 0.0;
  for (int k = 0; k < n; ++k)
  {
    const double soft = softPath[k];
    double hard = AntialiasedHardClip(st, pre) + step;
    hard = hard + 0.003 * step;
    const double v = Clamp((1.0 - H) * hard + H * soft, -1.0, 1.0) * trim;
    sum += Clamp(v, -1.0, 1.0);
  }
  st.prevPre = pre;
  return Clamp(f * sum * kTrimLarge, -1.0, 1.0) * kTrimSmall;
}

} // namespace dsp
