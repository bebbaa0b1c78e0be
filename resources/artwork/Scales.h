// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printed scales: where each value of a parameter sits on its knob's 260-degree sweep,
// and where the reduction meters' needles point for each dB of gain reduction.

#include <string>
#include <vector>

namespace artwork
{
enum class TickSize
{
  Minor,
  Medium,
  Major
};

struct ScaleMark
{
  double position;  // normalized parameter value, 0..1
  TickSize size;
  std::string label;  // empty: tick only
};

// Normalized position of a value for the two parameter shapes.
double LinearPosition(double value, double min, double max);
double ExponentialPosition(double value, double min, double max);

// Knob angle in degrees (0 up, clockwise) for a normalized position: -130 + 260 n.
double KnobAngle(double position);

// Meter position 0..1 for a gain reduction in dB (positive numbers): 0..1 dB covers the
// first 0.26666666666, 1..2 dB the next 0.2 and 2..10 dB the rest; 10 dB and more give 1.
double MeterPosition(double reductionDb);
// Needle angle in degrees for a meter position: -44 at 0, +44 at 1.
double NeedleAngle(double position);

std::vector<ScaleMark> WetGainScale();      // -16 .. +8 dB, linear
std::vector<ScaleMark> DryGainScale();      // -24 .. 0 dB, linear
std::vector<ScaleMark> ThresholdScale();    // 0 .. 36 dB shown negated, linear
std::vector<ScaleMark> AttackScale();       // 0.2 .. 40 ms, linear
std::vector<ScaleMark> ReleaseScale();      // 50 .. 2000 ms, exponential
std::vector<ScaleMark> SidechainScale();    // 10 .. 900 Hz, exponential
std::vector<ScaleMark> PercentScale();      // 0 .. 100 %, linear
std::vector<ScaleMark> ReductionScale();    // the meters: 0 .. 10 dB of reduction
}  // namespace artwork
