#include "dsp/Compressor.h"

#include <cmath>

#include "dsp/SubSteps.h"

namespace dsp {
namespace {

// ln(x) * 20 / ln(10): natural logarithm to dB.
constexpr double kLnToDb = 8.685889638065037;
// Share of the activity boost added to the detector input.
constexpr double kBoostAmount = 0.369;
// Activity ratio of the boost: held at 0, the three smoothers still run.
constexpr double kActivityRatio = 0.0;

// Dead zone around the detector threshold: what the detected signal exceeds it by, else 1e-15.
inline double DeadZone(double y, double threshold)
{
  double a = kTiny;
  if (y > 0.0)
  {
    a = y - threshold;
    if (a < 0.0)
      a = kTiny;
  }
  if (y < 0.0)
  {
    a = y + threshold;
    if (a > 0.0)
      a = kTiny;
  }
  return a;
}

} // namespace

double RunDetector(CompressorState& st, FilterStates& z, const FilterBank& bank, const BlockConstants& bc,
                   const StripConstants& sc, RandomState& rng, double detectorInput)
{
  const int n = bc.subSteps;
  const double f = bc.f;
  const double e = bc.jitterDepth;
  double d = detectorInput;
  if (sc.filterBeforeDetector)
    d = z.Run(bank.slot[sc.sidechainSlot], sc.sidechainSlot, d);

  // Activity boost from how much the input moves against its slow average.
  d = Flush(bc.levelCalibration * d);
  const double movement = std::fabs(d - st.lastSample);
  st.lastSample = d;
  st.activity = OnePole(bc.g, bc.gComplement, movement, st.activity);
  st.slowActivity = OnePole(bc.slowCoef, bc.slowCoefComplement, st.activity, st.slowActivity);
  st.boost = OnePole(bc.slowCoefThird, bc.slowCoefThirdComplement, kActivityRatio, st.boost);
  d = d + st.boost * d * kBoostAmount;

  // Detector loop: crossfade inside two sines, 18 kHz low-passes, dead zone.
  const BiquadCoefs& c9 = bank.slot[kSlotDetectorLowPass0];
  const BiquadCoefs& c10 = bank.slot[kSlotDetectorLowPass1];
  const BiquadCoefs& c11 = bank.slot[kSlotDetectorLowPass2];
  const BiquadCoefs& c12 = bank.slot[kSlotDetectorLowPass3];
  const BiquadCoefs& c13 = bank.slot[kSlotDetectorLowPass4];
  double z9a = z.z1[9], z9b = z.z2[9], z10a = z.z1[10], z10b = z.z2[10], z11a = z.z1[11], z11b = z.z2[11];
  double z12a = z.z1[12], z12b = z.z2[12], z13a = z.z1[13], z13b = z.z2[13];
  double h3 = st.h3, h4 = st.h4;
  const double p = st.prevInput;
  const double thrD = sc.detectorThreshold;
  // The sines depend only on the draws, so they are taken first; the filter chain follows.
  double prevSine[kMaxSubSteps];
  double curSine[kMaxSubSteps];
  for (int k = 0; k < n; ++k)
  {
    const double kD = static_cast<double>(k);
    const double j = rng.JitterSmooth(e);
    const double q = SmoothClamped(kD * f * j);
    const double r = SmoothClamped((1.0 - kD * f) * j);
    prevSine[k] = std::sin(q * p);
    curSine[k] = std::sin(r * d);
  }
  double sum = 0.0;
  for (int k = 0; k < n; ++k)
  {
    const double prevPath = Biquad(c9, prevSine[k], z9a, z9b);
    const double curPath = Biquad(c10, curSine[k], z10a, z10b);
    double y = Biquad(c11, prevPath + curPath, z11a, z11b);
    y = HalfSampleAverage(y, h3);
    double a = DeadZone(y, thrD);
    a = HalfSampleAverage(a, h4);
    sum += Biquad(c13, Biquad(c12, a, z12a, z12b), z13a, z13b);
  }
  z.z1[9] = z9a; z.z2[9] = z9b; z.z1[10] = z10a; z.z2[10] = z10b; z.z1[11] = z11a; z.z2[11] = z11b;
  z.z1[12] = z12a; z.z2[12] = z12b; z.z1[13] = z13a; z.z2[13] = z13b;
  st.h3 = h3;
  st.h4 = h4;
  st.prevInput = d;
  double level = f * sum;
  if (!sc.filterBeforeDetector)
    level = z.Run(bank.slot[sc.sidechainSlot], sc.sidechainSlot, level);

  // Envelope loop: arc from the previous level, excess in dB, attack/release blended by smoothstep.
  const double pl = st.prevLevel;
  const double step = (level - pl) * f;
  const double mid = level * 0.5 + pl * 0.5;
  const double D = bc.arcDepth;
  const double atk = sc.attack;
  const double slowRelease = sc.syncActive ? sc.syncRelease : bc.slowAutoRelease;
  const double fastRelease = bc.fastAutoRelease;
  // The excess and the blend weights do not depend on the envelope state: staged first.
  double excessDb[kMaxSubSteps];
  double blend[kMaxSubSteps];
  double release[kMaxSubSteps];
  double h5 = st.h5;
  for (int k = 0; k < n; ++k)
  {
    const double kD = static_cast<double>(k);
    const double j = rng.JitterSmooth(e);
    const double t = f * kD * j;
    const double arc = ArcWeight(t);
    double v = std::fabs(ArcValue(arc, step, D, kD, mid));
    v = HalfSampleAverage(v, h5);
    const double gdb = std::log(std::fabs(v + 1.0)) * kLnToDb;
    double rel = sc.release;
    if (sc.autoRelease)
    {
      double w = Clamp(gdb / 3.0, 0.0, 1.0);
      w = Clamp((1.5 * w - 0.5 * (w * w * w)) * gdb, 0.0, 1.0);
      const double sw = Smooth(w);
      rel = (1.0 - sw) * slowRelease + sw * fastRelease;
    }
    excessDb[k] = gdb;
    blend[k] = SmoothClamped(v * j);
    release[k] = rel;
  }
  double envState = st.envState;
  double h6 = st.h6;
  sum = kTiny;
  for (int k = 0; k < n; ++k)
  {
    const double zc = blend[k];
    double o = zc * ((excessDb[k] + 1.0) * atk + envState * (1.0 - atk)) + (1.0 - zc) * (1.0 - release[k]) * envState;
    o = HalfSampleAverage(o, h6);
    envState = o;
    sum += o;
  }
  st.envState = envState;
  st.h5 = h5;
  st.h6 = h6;
  st.prevLevel = level;
  return f * sum;
}

double RunGainComputer(CompressorState& st, const BlockConstants& bc, const StripConstants& sc,
                       RandomState& rng, double envelope)
{
  const int n = bc.subSteps;
  const double f = bc.f;
  const double e = bc.jitterDepth;
  const double D = bc.arcDepth;
  const double pe = st.prevEnvelope;
  const double step = (envelope - pe) * f;
  const double mid = Flush(pe * 0.5 + envelope * 0.5);
  double sum = kTiny;
  for (int k = 0; k < n; ++k)
  {
    const double kD = static_cast<double>(k);
    const double j = rng.JitterSmooth(e);
    const double t = f * kD * j;
    const double arc = ArcWeight(t);
    const double value = ArcValue(arc, step, D, kD, mid);
    // A restarted envelope can overshoot below -1; the interpolated value is floored at 0.
    sum += 1.0 / ((value < 0.0 ? 0.0 : value) + 1.0);
  }
  st.prevEnvelope = envelope;
  const double gi = f * sum;
  // Threshold limit: a high threshold pulls small reductions toward unity gain.
  const double o = Clamp(gi + sc.gainThreshold, 0.0, 1.0);
  const double so = Smooth(o);
  return (1.0 - so) * gi + so;
}

} // namespace dsp
