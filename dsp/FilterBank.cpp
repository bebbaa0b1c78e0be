// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/FilterBank.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace dsp {
namespace {

// Design frequencies are kept below 0.45 of their design rate so low rates stay stable.
constexpr double kMaxRatio = 0.45;
// The sub-step low-passes use this cutoff at N times the base rate, so at 48 kHz with 8 sub-steps
// the ratio is 18000 / 384000 = 0.046875.
constexpr double kSubStepLowPassHz = 18000.0;
constexpr double kButterworthQ = 0.7071;
constexpr double kSidechainQ = 0.6071;

// A fixed filter at the base rate: ratio formed in single precision.
BiquadCoefs DesignFixed(EFilterKind kind, double cutoffHz, double q, float sampleRateF)
{
  // The cutoff is capped at 0.45 of the rate, so 13200 Hz at 22050 Hz is designed at 9922.5 Hz.
  const double cutoffEffHz = std::min(cutoffHz, kMaxRatio * static_cast<double>(sampleRateF));
  // The division happens in float, so the ratio carries single-precision rounding even though the
  // design runs in double.
  const double ratio = static_cast<double>(static_cast<float>(cutoffEffHz) / sampleRateF);
  return DesignFromRatio(kind, ratio, q);
}

} // namespace

BiquadCoefs DesignFromRatio(EFilterKind kind, double ratio, double q)
{
  // This is the bilinear pre-warp. The cap keeps the ratio below 0.5, where tan stays finite: at
  // 0.45 it gives about 6.31.
  const double k = std::tan(kPi * ratio);
  const double kk = k * k;
  // n is 1 / a0; every other coefficient is scaled by it so that a0 becomes 1.
  const double n = 1.0 / (1.0 + k / q + kk);
  BiquadCoefs c;
  c.a1 = Flush(2.0 * (kk - 1.0) * n);
  c.a2 = Flush((1.0 - k / q + kk) * n);
  switch (kind)
  {
    case kLowPass:
    {
      const double b0 = kk * n;
      c.b0 = Flush(b0);
      c.b1 = Flush(2.0 * b0);
      c.b2 = Flush(b0);
      break;
    }
    case kHighPass:
      // The numerator n(1 - 2z^-1 + z^-2) puts a double zero at DC.
      c.b0 = Flush(n);
      c.b1 = Flush(-2.0 * n);
      c.b2 = Flush(n);
      break;
    case kBandPass:
    {
      const double b0 = (k / q) * n;
      c.b0 = Flush(b0);
      // With b1 at 0 and b2 = -b0, the numerator is zero at both DC and Nyquist.
      c.b1 = 0.0;
      c.b2 = Flush(-b0);
      break;
    }
  }
  return c;
}

double MagnitudeAt(const BiquadCoefs& c, double freqHz, double rateHz)
{
  const double w = 2.0 * kPi * freqHz / rateHz;
  // The transfer function is evaluated on the unit circle at z^-1 = e^(-jw).
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  const std::complex<double> num = c.b0 + c.b1 * z1 + c.b2 * z2;
  const std::complex<double> den = 1.0 + c.a1 * z1 + c.a2 * z2;
  return std::abs(num / den);
}

void FilterBank::Redesign(float sampleRateF, int subSteps)
{
  // Sub-step low-passes: rate N * fs in float, 18 kHz divided by it in double.
  const float subRateF = static_cast<float>(subSteps) * sampleRateF;
  const double subRate = static_cast<double>(subRateF);
  const double subRatio = std::min(kSubStepLowPassHz, kMaxRatio * subRate) / subRate;
  const BiquadCoefs lowPass = DesignFromRatio(kLowPass, subRatio, kButterworthQ);
  for (int s = kSlotDetectorLowPass0; s <= kSlotDetectorLowPass4; ++s)
    slot[s] = lowPass;
  slot[kSlotDryLowPass] = lowPass;

  slot[kSlotBand275] = DesignFixed(kBandPass, 275.0, 0.3071, sampleRateF);
  slot[kSlotBand1750] = DesignFixed(kBandPass, 1750.0, 0.44, sampleRateF);
  slot[kSlotBand13200] = DesignFixed(kBandPass, 13200.0, 1.69, sampleRateF);
  slot[kSlotBand672] = DesignFixed(kBandPass, 672.0, 0.16, sampleRateF);
  slot[kSlotBand9000] = DesignFixed(kBandPass, 9000.0, 1.3071, sampleRateF);
  slot[kSlotHighPass20] = DesignFixed(kHighPass, 20.0, 1.3071, sampleRateF);
}

void FilterBank::DesignSidechain(int strip, double cutoffHz, float sampleRateF)
{
  // The stored cutoff starts as NaN and never compares equal, so the first call for each strip
  // always designs.
  if (cutoffHz == mSidechainHz[strip] && sampleRateF == mSidechainRate[strip])
    return;
  mSidechainHz[strip] = cutoffHz;
  mSidechainRate[strip] = sampleRateF;
  // Any cutoff below 11 Hz becomes 10 Hz: 10.5 gives 10, while 11 stays 11.
  const double fcHz = cutoffHz < 11.0 ? 10.0 : cutoffHz;
  const double rate = static_cast<double>(sampleRateF);
  const double ratio = std::min(fcHz, kMaxRatio * rate) / rate;
  slot[kSlotSidechain0 + strip] = DesignFromRatio(kHighPass, ratio, kSidechainQ);
}

} // namespace dsp
