// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gain-reduction metering of one strip: instant reduction in dB, a 0.2-second
// ballistic and the needle position on a piecewise-linear 0..10 dB scale.

namespace dsp {

// Value a published meter shows when it holds no normal number.
inline constexpr double kMeterRestValue = 0.001;

// Replaces a value that is zero, subnormal, infinite or NaN by 0.001.
double SanitiseMeter(double v);

// Instant reduction in dB: output level minus input level, both magnitudes taken in float;
// 0 for silence or a difference below 2^-54.
double InstantReductionDb(double inScaled, double out);

// The ballistic: M moves toward the instant reduction w (clamped to -36.9..0); A = 1 / (fs * 0.2).
void StepMeterSmoother(double& smoother, double instantDb, double a, double oneMinusA);
// The ballistic over count frames of one strip: lane s of inScaled[i] and out[i], frame by frame.
void RunMeterSmoother(double& smoother, const double (*inScaled)[2], const double (*out)[2], int s, int count,
                      double a, double oneMinusA);

// The meter values of M: reductionDb (-36.9..0, or 0.001) and reductionNorm (0..1). Only the last
// frame's readouts of a block are published, so they are taken when needed rather than every frame.
void MeterReadouts(double smoother, double& reductionDb, double& reductionNorm);

// Decay toward 0 dB of an inactive strip; the needle follows the linear scale.
void DecayMeter(double& smoother, double oneMinusA, double& reductionDb, double& reductionNorm);

// Needle position for a published dB value: 0..1 dB covers 0..0.26666666666, 1..2 dB the next 0.2,
// 2..10 dB the last 0.53333333334.
double MeterPosition(double reductionDb);

// User-interface side: the float a meter or readout receives for a published value.
// A value that is zero, subnormal, infinite or NaN becomes (float)0.001; the value is then
// rounded to float, and a float with all exponent bits zero (zero or subnormal) becomes +0.
float PublishedMeterValue(double v);

} // namespace dsp
