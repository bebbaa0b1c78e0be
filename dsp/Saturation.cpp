#include "dsp/Saturation.h"

#include <cmath>

#include "dsp/FilterPair.h"
#include "dsp/Lanes.h"
#include "dsp/SubSteps.h"

namespace dsp {

// RunWetStagePair with the sub-step count known at compile time.
template <int N>
void RunWetStagePairN(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                      const SubStepJitter (*jitter)[2], double (*compressed)[2], const double (*removed)[2], int count,
                      LaneMask runs)
{
  constexpr int n = N;
  const double f = bc.f;
  const Pair wetSat(sc[0].wetSat, sc[1].wetSat);
  const Pair wetAmount(sc[0].wetAmount, sc[1].wetAmount);
  const Pair wetGain(sc[0].wetGain, sc[1].wetGain);
  Pair w1(st[0].w1, st[1].w1), w2(st[0].w2, st[1].w2), w3(st[0].w3, st[1].w3), w4(st[0].w4, st[1].w4);
  Pair prevDrive(st[0].prevDrive, st[1].prevDrive);
  // The idle test looks at the running lanes only: a lane that does not run keeps its states anyway.
  const Pair runMask = SelectMask(runs);
  for (int i = 0; i < count; ++i)
  {
    const Pair in = Pair::Load(compressed[i]);
    w1 = OnePole(bc.wet1, in - Pair::Load(removed[i]), w1);
    const Pair drive = wetSat * w1;
    const Pair gx = in - drive;
    Pair sum = 0.0;
    // Without drive in this frame and the previous one, smoothers at zero stay at +0 through every
    // sub-step and the sum is +0: the loop is left out (its jitter factors are drawn all the same).
    const bool idle = BothZero(Select(runMask, drive, 0.0)) && BothZero(Select(runMask, prevDrive, 0.0)) &&
                      BothZero(Select(runMask, w2, 0.0)) && BothZero(Select(runMask, w3, 0.0));
    if (idle)
      w2 = w3 = 0.0;
    for (int k = 0; k < n && !idle; ++k)
    {
      const double kD = static_cast<double>(k);
      const Pair j(jitter[i][0].j[k], jitter[i][1].j[k]);
      const WetCrossfadeWeights w(kD, f, j);
      w2 = OnePole(bc.wet2, w.cur * drive + w.prev * prevDrive, w2);
      Pair v = w2;
      // The drive fades out as |v| approaches 0.5.
      const Pair window = SmoothClamped(1.0 - Abs(2.0 * v));
      v = v * window;
      w3 = OnePole(bc.wet3, v - ParabolicSine(v), w3);
      sum += w3;
    }
    prevDrive = drive;
    const Pair hb = f * sum - gx;
    w4 = OnePole(bc.wet4, hb, w4);
    ((in - wetAmount * (hb - w4)) * wetGain).StoreTo(compressed[i]);
  }
  StoreLanes(w1, st[0].w1, st[1].w1, runs);
  StoreLanes(w2, st[0].w2, st[1].w2, runs);
  StoreLanes(w3, st[0].w3, st[1].w3, runs);
  StoreLanes(w4, st[0].w4, st[1].w4, runs);
  StoreLanes(prevDrive, st[0].prevDrive, st[1].prevDrive, runs);
}

void RunWetStagePair(WetState (&st)[2], const BlockConstants& bc, const StripConstants (&sc)[2],
                     const SubStepJitter (*jitter)[2], double (*compressed)[2], const double (*removed)[2], int count,
                     LaneMask runs)
{
  WithSubSteps(bc.subSteps,
               [&]<int N>() { RunWetStagePairN<N>(st, bc, sc, jitter, compressed, removed, count, runs); });
}

// RunDryStagePair with the sub-step count known at compile time.
template <int N>
void RunDryStagePairN(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                      const StripConstants (&sc)[2], const SubStepJitter (*jitter)[2], double (*keyMix)[2],
                      double (&dryFeedback)[2], int count, LaneMask runs)
{
  constexpr int n = N;
  const double f = bc.f;
  const double lim = bc.dryLimit;
  SlotFilterPair lowPass(bank, z, kSlotDryLowPass, runs);
  const Pair drySatAmount(sc[0].drySatAmount, sc[1].drySatAmount);
  const Pair dryFade(sc[0].dryFade, sc[1].dryFade);
  Pair d1(st[0].d1, st[1].d1), d2(st[0].d2, st[1].d2), d3(st[0].d3, st[1].d3);
  Pair d4(st[0].d4, st[1].d4), d5(st[0].d5, st[1].d5);
  Pair prevDifference(st[0].prevDifference, st[1].prevDifference);
  Pair feedback(dryFeedback[0], dryFeedback[1]);
  for (int i = 0; i < count; ++i)
  {
    const Pair key = Pair::Load(keyMix[i]);
    const Pair d = key - feedback;
    const Pair mid = Flush(0.5 * d + 0.5 * prevDifference);
    prevDifference = d;
    // The crossfaded difference depends only on the draws: staged before the follower loop.
    Pair crossfade[kMaxSubSteps];
    for (int k = 0; k < n; ++k)
    {
      const double kD = static_cast<double>(k);
      const CrossfadeWeights w(kD, f, Pair(jitter[i][0].j[k], jitter[i][1].j[k]));
      crossfade[k] = w.cur * d + w.prev * mid;
    }
    // Follower chain: slew limit, half-sample mean with D1, 18 kHz low-pass; x carries y onward.
    PairBuffer sine;
    Pair x = key;
    for (int k = 0; k < n; ++k)
    {
      const Pair h = crossfade[k];
      // Slew limit: a large difference snaps the follower to the last output plus or minus the limit.
      x = Select(Greater(h, lim), feedback + lim, x);
      x = Select(Greater(-h, lim), feedback - lim, x);
      const Pair x2 = (x + d1) / 2.0;
      d1 = Flush(bc.dry1.k * x + bc.dry1.complement * d1);
      const Pair y = lowPass(x2);
      sine.Set(k, y);
      x = y;
    }
    // Saturation by the sine, then two leaky accumulators that take out the slow part.
    sine.Sin(n);
    Pair sum = 0.0;
    for (int k = 0; k < n; ++k)
    {
      sum = sum + sine[k];
      d2 = OnePole(bc.dry2, sum, d2);
      sum = d2;
      d3 = OnePole(bc.dry3, sum, d3);
      sum = sum - d3;
    }
    feedback = f * sum;
    const Pair q0 = feedback - key;
    const Pair q = q0 * 0.5 * 0.8 + q0 * 0.2;
    d4 = OnePole(bc.dry4, q, d4);
    d5 = OnePole(bc.dry5, d4, d5);
    ((key + drySatAmount * (d4 - d5)) * dryFade).StoreTo(keyMix[i]);
  }
  StoreLanes(d1, st[0].d1, st[1].d1, runs);
  StoreLanes(d2, st[0].d2, st[1].d2, runs);
  StoreLanes(d3, st[0].d3, st[1].d3, runs);
  StoreLanes(d4, st[0].d4, st[1].d4, runs);
  StoreLanes(d5, st[0].d5, st[1].d5, runs);
  StoreLanes(prevDifference, st[0].prevDifference, st[1].prevDifference, runs);
  StoreLanes(feedback, dryFeedback, runs);
}

void RunDryStagePair(DryState (&st)[2], FilterStates (&z)[2], const FilterBank& bank, const BlockConstants& bc,
                     const StripConstants (&sc)[2], const SubStepJitter (*jitter)[2], double (*keyMix)[2],
                     double (&dryFeedback)[2], int count, LaneMask runs)
{
  WithSubSteps(bc.subSteps,
               [&]<int N>() { RunDryStagePairN<N>(st, z, bank, bc, sc, jitter, keyMix, dryFeedback, count, runs); });
}

} // namespace dsp
