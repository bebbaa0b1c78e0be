// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output clipper of one channel: a blend of an anti-aliased hard clipper and a
// sine-driven cubic soft clipper on sub-steps; the result stays within +-1.

#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/BlockConstants.h"
#include "dsp/BlockParams.h"
#include "dsp/LaneState.h"
#include "dsp/Lanes.h"
#include "dsp/SubSteps.h"
#include "dsp/Random.h"

namespace dsp {

// The clipper's output trims: -0.01 dB on every sub-step and on the output, -0.1 dB on the sub-step average.
inline constexpr double kClipTrimSmall = 0.9988493699365052;
inline constexpr double kClipTrimLarge = 0.9885530946569389;

// Both channels' clipper states (see LaneState.h).
template <class L>
struct ClipperStateOf
{
  L prevPre = kTiny;  // input of the previous sample (kept whether or not the clipper runs)
  L x1 = 0.0;         // hard-clipper input one and two calls ago
  L x2 = 0.0;
  L f2Prev = 0.0;     // F2(x1)
  L d1Prev = 0.0;     // first divided difference of the previous call

  // Channel c's anti-aliasing history forgotten.
  void ClearAntiAliasing(int c) { x1.v[c] = x2.v[c] = f2Prev.v[c] = d1Prev.v[c] = 0.0; }
};
using ClipperState = ClipperStateOf<LanePair>;

// The clipper's per-block values.
struct ClipperSettings
{
  double amount = 0.0;  // k0 = "Clip" / 100
  double drive = 1.0;   // 1.25 k + (1 - k), k = clamp(k0, 0, 1)
  double blend = 0.0;   // S(k): share of the soft clipper
  double trim = 1.0;    // the sub-step count's output trim T, and -0.01 dB

  void Prepare(const BlockConstants& bc, const BlockParams& params)
  {
    amount = params.clipAmount;
    const double k = Clamp(params.clipAmount, 0.0, 1.0);
    drive = 1.25 * k + (1.0 - k);
    blend = Smooth(k);
    trim = OutputTrim(bc.subSteps) * kClipTrimSmall;
  }

  // "Clip" above 1 %: the clipper runs (and draws); otherwise its anti-aliasing state is cleared.
  bool Runs() const { return amount > 0.01; }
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

// The anti-aliased hard clipper of one channel, in scalar code.
namespace hardclip {

// One channel's history.
struct State
{
  double x1 = 0.0;
  double x2 = 0.0;
  double f2Prev = 0.0;
  double d1Prev = 0.0;
};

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
inline double AntialiasedHardClip(State& st, double x)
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
inline bool SameState(const State& a, const State& b)
{
  return std::bit_cast<std::uint64_t>(a.x1) == std::bit_cast<std::uint64_t>(b.x1) &&
         std::bit_cast<std::uint64_t>(a.x2) == std::bit_cast<std::uint64_t>(b.x2) &&
         std::bit_cast<std::uint64_t>(a.f2Prev) == std::bit_cast<std::uint64_t>(b.f2Prev) &&
         std::bit_cast<std::uint64_t>(a.d1Prev) == std::bit_cast<std::uint64_t>(b.d1Prev);
}

// n calls of the hard clipper of channel c with the same x, into out[k][c]; once a call leaves
// the state as it was, every further call repeats its result, so the rest are copied instead of computed.
inline void SubSteps(State& st, double x, int n, double (*out)[2], int c)
{
  for (int k = 0; k < n; ++k)
  {
    const State before = st;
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

// The output clipper of both channels (lane c is channel c) at N sub-steps, one frame at a time, on a
// pass's register copy of the states:
//   StageSines -> (sines of the buffer) -> EndFrame.
template <int N>
class ClipperKernel
{
public:
  ClipperKernel(const ClipperSettings& cs, const BlockConstants& bc) : mCs(cs), mBc(bc) {}

  // The soft path's sine arguments of the frame's input x: the arc from the previous input, scaled by
  // the jitter and the drive. They depend on the draws only.
  void StageSines(ClipperStateOf<Pair>& st, Pair x, const ClipperJitter& jitter, PairBuffer& args)
  {
    mX = x;
    mSpan = SubStepSpan(st.prevPre, x, mBc.f);
    st.prevPre = x;
    for (int k = 0; k < N; ++k)
    {
      const Pair ls = Pair::Load(jitter.j[k]);
      const Pair u = mCs.drive * ls;
      args.Set(k, ArcAt(static_cast<double>(k), mBc.f, ls, mSpan.step, mBc.arcDepth, mSpan.mid) * ls * u);
    }
  }

  // With sines holding the soft path's sines: the hard path per channel with its history, the blend of
  // both paths, the sub-step average within full scale.
  Pair EndFrame(ClipperStateOf<Pair>& st, const ClipperJitter& jitter, const PairBuffer& sines) const
  {
    double hardClip[kMaxSubSteps][2];
    hardclip::State h[2] = {{st.x1.Lane0(), st.x2.Lane0(), st.f2Prev.Lane0(), st.d1Prev.Lane0()},
                            {st.x1.Lane1(), st.x2.Lane1(), st.f2Prev.Lane1(), st.d1Prev.Lane1()}};
    hardclip::SubSteps(h[0], mX.Lane0(), N, hardClip, 0);
    hardclip::SubSteps(h[1], mX.Lane1(), N, hardClip, 1);
    st.x1 = Pair(h[0].x1, h[1].x1);
    st.x2 = Pair(h[0].x2, h[1].x2);
    st.f2Prev = Pair(h[0].f2Prev, h[1].f2Prev);
    st.d1Prev = Pair(h[0].d1Prev, h[1].d1Prev);
    const double H = mCs.blend;
    Pair sum = 0.0;
    for (int k = 0; k < N; ++k)
    {
      const Pair ls = Pair::Load(jitter.j[k]);
      const Pair u = mCs.drive * ls;
      const Pair sv = sines[k] * u;
      const Pair soft = 1.5 * sv - 0.5 * (sv * sv * sv);
      Pair hard = Pair::Load(hardClip[k]) + mSpan.step;
      hard = hard + 0.003 * mSpan.step;
      const Pair v = Clamp((1.0 - H) * hard + H * soft, -1.0, 1.0) * mCs.trim;
      sum += Clamp(v, -1.0, 1.0);
    }
    return Clamp(mBc.f * sum * kClipTrimLarge, -1.0, 1.0) * kClipTrimSmall;
  }

private:
  const ClipperSettings& mCs;
  const BlockConstants& mBc;
  Pair mX = 0.0;
  SubStepSpan mSpan{0.0, 0.0, 1.0};
};

} // namespace dsp
