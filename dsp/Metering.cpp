// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/Metering.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "dsp/Primitives.h"

namespace dsp {
namespace {

// Meters one strip's gain reduction. InstantReductionDb gives the dB gap between output and
// scaled-input magnitudes, and StepMeterSmoother or RunMeterSmoother feed it into a one-pole
// ballistic kept in the caller's smoother. MeterReadouts or DecayMeter then turn that state into a
// dB readout and a needle position, and PublishedMeterValue makes the float the interface shows.
constexpr double kMaxReductionDb = -36.9;
constexpr double kNegligibleDb = 0x1p-54;

bool IsNormal(double v) { return std::fpclassify(v) == FP_NORMAL; }

// Magnitude of a sample in single precision: sqrt of the square, product in float.
float MagnitudeF(double v)
{
  const float xf = static_cast<float>(v);
  return std::sqrt(xf * xf);
}

} // namespace

double SanitiseMeter(double v) { return IsNormal(v) ? v : kMeterRestValue; }

double InstantReductionDb(double inScaled, double out)
{
  const double a = static_cast<double>(MagnitudeF(inScaled));
  const double b = static_cast<double>(MagnitudeF(out));
  // Either magnitude being zero gives an infinite or NaN difference, which the next test sets to
  // 0. Example: magnitudes 1 and 0.5 give about -6.02 dB.
  double gN = std::log(b) * kLnToDb - std::log(a) * kLnToDb;
  if (std::fabs(gN) < kNegligibleDb || !std::isfinite(gN))
    gN = 0.0;
  return gN;
}

double MeterPosition(double reductionDb)
{
  const double t = Clamp(-reductionDb / 10.0, 0.0, 1.0);
  // Example: -1.5 dB gives t = 0.15, terms 0, 0.1 and 0.26666666666, position about 0.36666666666.
  return 0.53333333334 * Clamp((t - 0.2) / 0.8, 0.0, 1.0) + 0.2 * Clamp((t - 0.1) / 0.1, 0.0, 1.0) +
         0.26666666666 * Clamp(t / 0.1, 0.0, 1.0);
}

void StepMeterSmoother(double& smoother, double instantDb, double a, double oneMinusA)
{
  // Positive readings (output louder) count as 0.
  const double w = std::min(0.0, std::max(instantDb, kMaxReductionDb));
  smoother = w * a + Flush(oneMinusA * smoother);
}

void RunMeterSmoother(double& smoother, const double (*inScaled)[2], const double (*out)[2], int s, int count,
                      double a, double oneMinusA)
{
  double m = smoother;
  for (int i = 0; i < count; ++i)
    StepMeterSmoother(m, InstantReductionDb(inScaled[i][s], out[i][s]), a, oneMinusA);
  smoother = m;
}

void MeterReadouts(double smoother, double& reductionDb, double& reductionNorm)
{
  reductionDb = SanitiseMeter(smoother);
  reductionNorm = MeterPosition(reductionDb);
}

void DecayMeter(double& smoother, double oneMinusA, double& reductionDb, double& reductionNorm)
{
  smoother = Flush(oneMinusA * smoother);
  reductionDb = smoother;
  const float negDbF = static_cast<float>(-smoother);
  // Here the needle uses the linear scale -dB/10 in float, not MeterPosition.
  reductionNorm = static_cast<double>(static_cast<float>(Clamp(negDbF / 10.0f, 0.0, 1.0)));
}

float PublishedMeterValue(double v)
{
  const double sanitised = IsNormal(v) ? v : static_cast<double>(static_cast<float>(kMeterRestValue));
  const float f = static_cast<float>(sanitised);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  // Exponent bits all zero means a zero or subnormal float.
  return (bits & 0x7F800000u) == 0 ? 0.0f : f;
}

} // namespace dsp
