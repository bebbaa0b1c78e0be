#include "dsp/Clipper.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/Lanes.h"
#include "dsp/SubSteps.h"

namespace dsp {
namespace {

// Divided differences closer than this use the ill-conditioned branches.
constexpr double kTolerance = 1e-5;
constexpr double kTrimSmall = 0.9988493699365052;  // -0.01 dB
constexpr double kTrimLarge = 0.9885530946569389;  // -0.1 dB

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

// The hard clipper's result depends only on its state and x; the state's bits.
inline bool SameState(const ClipperState& a, const ClipperState& b)
{
  return std::bit_cast<std::uint64_t>(a.x1) == std::bit_cast<std::uint64_t>(b.x1) &&
         std::bit_cast<std::uint64_t>(a.x2) == std::bit_cast<std::uint64_t>(b.x2) &&
         std::bit_cast<std::uint64_t>(a.f2Prev) == std::bit_cast<std::uint64_t>(b.f2Prev) &&
         std::bit_cast<std::uint64_t>(a.d1Prev) == std::bit_cast<std::uint64_t>(b.d1Prev);
}

// n calls of the hard clipper of channel c with the same x, into out[k][c]; once a call leaves
// the state as it was, every further call repeats its result, so the rest are copied instead of computed.
inline void HardClipSubSteps(ClipperState& st, double x, int n, double (*out)[2], int c)
{
  for (int k = 0; k < n; ++k)
  {
    const ClipperState before = st;
    out[k][c] = AntialiasedHardClip(st, x);
    if (SameState(before, st))
    {
      for (int r = k + 1; r < n; ++r)
        out[r][c] = out[k][c];
      return;
    }
  }
}

} // namespace

// RunClippers with the sub-step count known at compile time. Kept out of line: inlined into the
// dispatch over the counts it runs about 15 % slower with two sub-steps.
template <int N>
[[gnu::noinline]] void RunClippersN(ClipperState (&st)[2], const BlockConstants& bc, const ClipperJitter* cj,
                                   double (*pre)[2], int count)
{
  constexpr int n = N;
  const double f = bc.f;
  const double D = bc.arcDepth;
  const double a = bc.clipDrive;
  const double H = bc.clipBlend;
  const double trim = bc.clipTrim;
  Pair prev(st[0].prevPre, st[1].prevPre);
  for (int i = 0; i < count; ++i)
  {
    const Pair x = Pair::Load(pre[i]);
    const SubStepSpan span(prev, x, f);
    prev = x;
    const auto& jitter = cj[i].j;
    // Soft path first (it depends only on the draws): sine arguments, the sines, then the shaping.
    PairBuffer sine;
    for (int k = 0; k < n; ++k)
    {
      const double kD = static_cast<double>(k);
      const Pair ls = Pair::Load(jitter[k]);
      const Pair u = a * ls;
      sine.Set(k, ArcAt(kD, f, ls, span.step, D, span.mid) * ls * u);
    }
    sine.Sin(n);
    // Hard path per channel with its state.
    double hardClip[kMaxSubSteps][2];
    HardClipSubSteps(st[0], pre[i][0], n, hardClip, 0);
    HardClipSubSteps(st[1], pre[i][1], n, hardClip, 1);
    Pair sum = 0.0;
    for (int k = 0; k < n; ++k)
    {
      const Pair ls = Pair::Load(jitter[k]);
      const Pair u = a * ls;
      const Pair sv = sine[k] * u;
      const Pair soft = 1.5 * sv - 0.5 * (sv * sv * sv);
      Pair hard = Pair::Load(hardClip[k]) + span.step;
      hard = hard + 0.003 * span.step;
      const Pair v = Clamp((1.0 - H) * hard + H * soft, -1.0, 1.0) * trim;
      sum += Clamp(v, -1.0, 1.0);
    }
    (Clamp(f * sum * kTrimLarge, -1.0, 1.0) * kTrimSmall).StoreTo(pre[i]);
  }
  prev.Store(st[0].prevPre, st[1].prevPre);
}

void RunClippers(ClipperState (&st)[2], const BlockConstants& bc, const ClipperJitter* jitter, double (*pre)[2],
                 int count)
{
  WithSubSteps(bc.subSteps, [&]<int N>() { RunClippersN<N>(st, bc, jitter, pre, count); });
}

} // namespace dsp
