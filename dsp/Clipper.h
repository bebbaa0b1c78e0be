#pragma once
// Output clipper of one channel: a blend of an anti-aliased hard clipper and a
// sine-driven cubic soft clipper on sub-steps; the result stays within +-1.

#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/BlockConstants.h"
#include "dsp/Lanes.h"
#include "dsp/Random.h"

namespace dsp {

// The clipper's output trims: -0.01 dB on every sub-step and on the output, -0.1 dB on the sub-step average.
inline constexpr double kClipTrimSmall = 0.9988493699365052;
inline constexpr double kClipTrimLarge = 0.9885530946569389;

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

// The anti-aliased hard clipper of one channel.
namespace hardclip {

// Divided differences closer than this use the ill-conditioned branches.
inline constexpr double kTolerance = 1e-5;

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
inline void SubSteps(ClipperState& st, double x, int n, double (*out)[2], int c)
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

} // namespace hardclip

// The output clipper of both channels (lane c is channel c) at N sub-steps, one frame at a time:
//   StageSines -> (sines of the buffer) -> EndFrame.
// The states are read on construction and written back on destruction.
template <int N>
class ClipperKernel
{
public:
  ClipperKernel(ClipperState (&st)[2], const BlockConstants& bc)
    : mSt(st), mBc(bc), mPrev(st[0].prevPre, st[1].prevPre)
  {
  }
  ~ClipperKernel() { mPrev.Store(mSt[0].prevPre, mSt[1].prevPre); }
  ClipperKernel(const ClipperKernel&) = delete;
  ClipperKernel& operator=(const ClipperKernel&) = delete;

  // The soft path's sine arguments of the frame's input x: the arc from the previous input, scaled by
  // the jitter and the drive. They depend on the draws only.
  void StageSines(Pair x, const ClipperJitter& jitter, PairBuffer& args)
  {
    mX = x;
    mSpan = SubStepSpan(mPrev, x, mBc.f);
    mPrev = x;
    for (int k = 0; k < N; ++k)
    {
      const Pair ls = Pair::Load(jitter.j[k]);
      const Pair u = mBc.clipDrive * ls;
      args.Set(k, ArcAt(static_cast<double>(k), mBc.f, ls, mSpan.step, mBc.arcDepth, mSpan.mid) * ls * u);
    }
  }

  // With sines holding the soft path's sines: the hard path per channel with its state, the blend of
  // both paths, the sub-step average within full scale.
  Pair EndFrame(const ClipperJitter& jitter, const PairBuffer& sines)
  {
    double hardClip[kMaxSubSteps][2];
    hardclip::SubSteps(mSt[0], mX.Lane0(), N, hardClip, 0);
    hardclip::SubSteps(mSt[1], mX.Lane1(), N, hardClip, 1);
    const double H = mBc.clipBlend;
    Pair sum = 0.0;
    for (int k = 0; k < N; ++k)
    {
      const Pair ls = Pair::Load(jitter.j[k]);
      const Pair u = mBc.clipDrive * ls;
      const Pair sv = sines[k] * u;
      const Pair soft = 1.5 * sv - 0.5 * (sv * sv * sv);
      Pair hard = Pair::Load(hardClip[k]) + mSpan.step;
      hard = hard + 0.003 * mSpan.step;
      const Pair v = Clamp((1.0 - H) * hard + H * soft, -1.0, 1.0) * mBc.clipTrim;
      sum += Clamp(v, -1.0, 1.0);
    }
    return Clamp(mBc.f * sum * kClipTrimLarge, -1.0, 1.0) * kClipTrimSmall;
  }

private:
  ClipperState (&mSt)[2];
  const BlockConstants& mBc;
  Pair mPrev;
  Pair mX = 0.0;
  SubStepSpan mSpan{0.0, 0.0, 1.0};
};

} // namespace dsp
