#include "dsp/Saturation.h"

#include <cmath>

#include "dsp/SubSteps.h"

namespace dsp {

double RunWetStage(WetState& st, const BlockConstants& bc, const StripConstants& sc, RandomState& rng,
                   double compressed, double removed)
{
  const int n = bc.subSteps;
  const double f = bc.f;
  const double e = bc.jitterDepth;
  st.w1 = OnePole(bc.wet1, bc.wet1C, compressed - removed, st.w1);
  const double drive = sc.wetSat * st.w1;
  const double gx = compressed - drive;
  const double prevDrive = st.prevDrive;
  double w2 = st.w2, w3 = st.w3;
  double sum = 0.0;
  for (int k = 0; k < n; ++k)
  {
    const double kD = static_cast<double>(k);
    const double j = rng.JitterLinear(e);
    const double wo = SmoothClamped(kD * f * j * j);
    const double wn = SmoothClamped((1.0 - kD * f * j) * j);
    w2 = OnePole(bc.wet2, bc.wet2C, wn * drive + wo * prevDrive, w2);
    double v = w2;
    // The drive fades out as |v| approaches 0.5.
    const double window = SmoothClamped(1.0 - std::fabs(2.0 * v));
    v = v * window;
    w3 = OnePole(bc.wet3, bc.wet3C, v - ParabolicSine(v), w3);
    sum += w3;
  }
  st.w2 = w2;
  st.w3 = w3;
  st.prevDrive = drive;
  const double hb = f * sum - gx;
  st.w4 = OnePole(bc.wet4, bc.wet4C, hb, st.w4);
  return (compressed - sc.wetAmount * (hb - st.w4)) * sc.wetGain;
}

double RunDryStage(DryState& st, FilterStates& z, const FilterBank& bank, const BlockConstants& bc,
                   const StripConstants& sc, RandomState& rng, double keyMix, double& dryFeedback)
{
  const int n = bc.subSteps;
  const double f = bc.f;
  const double e = bc.jitterDepth;
  const double feedback = dryFeedback;
  const double d = keyMix - feedback;
  const double mid = Flush(0.5 * d + 0.5 * st.prevDifference);
  const double lim = bc.dryLimit;
  const BiquadCoefs& lp = bank.slot[kSlotDryLowPass];
  double za = z.z1[kSlotDryLowPass], zb = z.z2[kSlotDryLowPass];
  double d1 = st.d1, d2 = st.d2, d3 = st.d3;
  // The crossfaded difference depends only on the draws: staged before the follower loop.
  double crossfade[kMaxSubSteps];
  for (int k = 0; k < n; ++k)
  {
    const double kD = static_cast<double>(k);
    const double j = rng.JitterSmooth(e);
    const double wPrev = SmoothClamped(kD * f * j);
    const double wCur = SmoothClamped((1.0 - kD * f) * j);
    crossfade[k] = wCur * d + wPrev * mid;
  }
  // Follower chain: slew limit, half-sample mean with D1, 18 kHz low-pass; x carries y onward.
  double filtered[kMaxSubSteps];
  double x = keyMix;
  for (int k = 0; k < n; ++k)
  {
    const double h = crossfade[k];
    // Slew limit: a large difference snaps the follower to the last output plus or minus the limit.
    if (h > lim)
      x = feedback + lim;
    if (-h > lim)
      x = feedback - lim;
    const double x2 = (x + d1) / 2.0;
    d1 = Flush(bc.dry1 * x + bc.dry1C * d1);
    const double y = Biquad(lp, x2, za, zb);
    filtered[k] = y;
    x = y;
  }
  // Saturation by the sine, then two leaky accumulators that take out the slow part.
  double sine[kMaxSubSteps];
  for (int k = 0; k < n; ++k)
    sine[k] = std::sin(filtered[k]);
  double sum = 0.0;
  for (int k = 0; k < n; ++k)
  {
    sum = sum + sine[k];
    d2 = OnePole(bc.dry2, bc.dry2C, sum, d2);
    sum = d2;
    d3 = OnePole(bc.dry3, bc.dry3C, sum, d3);
    sum = sum - d3;
  }
  z.z1[kSlotDryLowPass] = za;
  z.z2[kSlotDryLowPass] = zb;
  st.d1 = d1;
  st.d2 = d2;
  st.d3 = d3;
  st.prevDifference = d;
  dryFeedback = f * sum;
  const double q0 = dryFeedback - keyMix;
  const double q = q0 * 0.5 * 0.8 + q0 * 0.2;
  st.d4 = OnePole(bc.dry4, bc.dry4C, q, st.d4);
  st.d5 = OnePole(bc.dry5, bc.dry5C, st.d4, st.d5);
  return (keyMix + sc.drySatAmount * (st.d4 - st.d5)) * sc.dryFade;
}

} // namespace dsp
