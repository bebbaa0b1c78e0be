// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/artwork/Scales.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "resources/artwork/Layout.h"

namespace artwork
{
namespace
{
// U+2212, the typographic minus sign, used in place of the hyphen.
const std::string kMinus = "\u2212";
// A minus sign followed by an infinity sign, printed at the off end of the gain scales and the far
// end of the threshold scale.
const std::string kInfinity = "\u2212\u221e";

// Zero has no sign and every other value gets "+" or the minus sign, e.g. 8 gives "+8" and -8
// gives "−8".
std::string Signed(int value)
{
  if (value == 0)
    return "0";
  std::string text = value < 0 ? kMinus : std::string("+");
  text.append(std::to_string(std::abs(value)));
  return text;
}
}  // namespace

// Gives 0 at min and 1 at max, below 0 or above 1 outside that range; max must differ from min.
double LinearPosition(double value, double min, double max)
{
  return (value - min) / (max - min);
}

// A ratio of logarithms, so equal ratios of value take equal distances; value and min must be
// positive. E.g. 100 on 50..2000 gives ln 2 / ln 40 ≈ 0.188.
double ExponentialPosition(double value, double min, double max)
{
  return std::log(value / min) / std::log(max / min);
}

double KnobAngle(double position)
{
  using namespace geometry;
  // Linear between the editor geometry's two knob limits, so 0.5 gives their midpoint.
  return double{kKnobAngleMin} + (double{kKnobAngleMax} - double{kKnobAngleMin}) * position;
}

double MeterPosition(double reductionDb)
{
  // Reduction divided by 10 dB and clamped to 0..1, so a negative input reads 0 and 10 dB or more
  // reads 1.
  const double t = std::clamp(reductionDb / 10.0, 0.0, 1.0);
  // The sum of three ramps: the last fills 0.26666666666 over 0..1 dB, the middle 0.2 over 1..2 dB
  // and the first 0.53333333334 over 2..10 dB, adding up to 1. E.g. 3 dB: t = 0.3 gives 0.0667 +
  // 0.2 + 0.2667 = 0.5333.
  return 0.53333333334 * std::clamp((t - 0.2) / 0.8, 0.0, 1.0) +
         0.2 * std::clamp((t - 0.1) / 0.1, 0.0, 1.0) + 0.26666666666 * std::clamp(t / 0.1, 0.0, 1.0);
}

double NeedleAngle(double position)
{
  using namespace geometry;
  // Linear between the geometry's low and high needle limits.
  return double{kNeedleAngleLo} + (double{kNeedleAngleHi} - double{kNeedleAngleLo}) * position;
}

// A gain knob's scale from lowDb (printed as minus infinity, where the gain switches off) to highDb in
// 2 dB steps: a labelled major tick every 8 dB, a medium one every 4 dB.
std::vector<ScaleMark> GainScale(int lowDb, int highDb)
{
  std::vector<ScaleMark> marks;
  // Steps of 2 from lowDb. E.g. wet, -16..8: -16 gets the infinity label, -8, 0 and +8 get
  // labelled major ticks, -12, -4 and 4 medium ones, and the rest minor.
  for (int db = lowDb; db <= highDb; db += 2)
  {
    const double p = LinearPosition(db, lowDb, highDb);
    // The lowest value is tested first, so it keeps the infinity label even when it is divisible
    // by 8, as -16 and -24 are.
    if (db == lowDb)
      marks.push_back({p, TickSize::Major, kInfinity});
    else if (db % 8 == 0)
      marks.push_back({p, TickSize::Major, Signed(db)});
    else
      marks.push_back({p, db % 4 == 0 ? TickSize::Medium : TickSize::Minor, ""});
  }
  return marks;
}

std::vector<ScaleMark> WetGainScale() { return GainScale(-16, 8); }

std::vector<ScaleMark> DryGainScale() { return GainScale(-24, 0); }

std::vector<ScaleMark> ThresholdScale()
{
  std::vector<ScaleMark> marks;
  for (int db = 0; db <= 36; db += 3)
  {
    const double p = LinearPosition(db, 0, 36);
    // 36, the far end at position 1, prints as minus infinity; 0, 12 and 24 print negated as "0",
    // "−12" and "−24"; 6, 18 and 30 get medium ticks.
    if (db == 36)
      marks.push_back({p, TickSize::Major, kInfinity});
    else if (db % 12 == 0)
      marks.push_back({p, TickSize::Major, Signed(-db)});
    else
      marks.push_back({p, db % 6 == 0 ? TickSize::Medium : TickSize::Minor, ""});
  }
  return marks;
}

std::vector<ScaleMark> AttackScale()
{
  // The scale starts at 0.2 ms, which the loop's 5 ms steps never reach, so that mark is added
  // first at position 0.
  std::vector<ScaleMark> marks{{0.0, TickSize::Major, "0.2"}};
  for (int ms = 5; ms <= 40; ms += 5)
  {
    // Linear from 0.2, so e.g. 10 ms sits at 9.8 / 39.8 ≈ 0.246.
    const double p = LinearPosition(ms, 0.2, 40);
    if (ms == 10 || ms == 30 || ms == 40)
      marks.push_back({p, TickSize::Major, std::to_string(ms)});
    else
      marks.push_back({p, ms == 20 ? TickSize::Medium : TickSize::Minor, ""});
  }
  return marks;
}

std::vector<ScaleMark> ReleaseScale()
{
  struct Mark
  {
    int ms;
    const char* label;
  };
  // Labelled entries become major ticks and unlabelled ones minor; this scale has no medium tick.
  static constexpr Mark kMarks[] = {
      {50, "50"}, {60, ""},   {70, ""},   {80, ""},    {90, ""},   {100, "100"}, {200, "200"},
      {300, ""},  {400, ""},  {500, "500"}, {600, ""}, {700, ""},  {800, ""},    {900, ""},
      {1000, "1k"}, {1500, ""}, {2000, "2k"}};
  std::vector<ScaleMark> marks;
  for (const Mark& m : kMarks)
  {
    const std::string label = m.label;
    marks.push_back({ExponentialPosition(m.ms, 50, 2000), label.empty() ? TickSize::Minor : TickSize::Major,
                     label});
  }
  return marks;
}

std::vector<ScaleMark> SidechainScale()
{
  std::vector<ScaleMark> marks;
  // Only the two ends, 10 and 900 Hz, get major ticks, and no mark is labelled.
  for (int hz : {10, 20, 50, 100, 200, 500, 900})
    marks.push_back({ExponentialPosition(hz, 10, 900),
                     hz == 10 || hz == 900 ? TickSize::Major : TickSize::Minor, ""});
  return marks;
}

std::vector<ScaleMark> PercentScale()
{
  std::vector<ScaleMark> marks;
  // Eleven unlabelled ticks, with major ones at 0, 50 and 100 %.
  for (int pct = 0; pct <= 100; pct += 10)
    marks.push_back({pct / 100.0, pct % 50 == 0 ? TickSize::Major : TickSize::Minor, ""});
  return marks;
}

std::vector<ScaleMark> ReductionScale()
{
  struct Mark
  {
    double db;
    TickSize size;
    const char* label;
  };
  // Quarter and half dB marks crowd the first dB, which MeterPosition stretches over more than a
  // quarter of the sweep.
  static constexpr Mark kMarks[] = {
      {0, TickSize::Major, "0"},     {0.25, TickSize::Minor, ""},  {0.5, TickSize::Medium, ""},
      {0.75, TickSize::Minor, ""},   {1, TickSize::Major, "1"},    {1.5, TickSize::Minor, ""},
      {2, TickSize::Major, "2"},     {3, TickSize::Major, "3"},    {4, TickSize::Major, "4"},
      {5, TickSize::Minor, ""},      {6, TickSize::Major, "6"},    {7, TickSize::Minor, ""},
      {8, TickSize::Major, "8"},     {9, TickSize::Minor, ""},     {10, TickSize::Major, "10"}};
  std::vector<ScaleMark> marks;
  // Each mark goes through MeterPosition, so 1 dB sits at 0.2667, 2 dB at 0.4667 and 10 dB at 1.
  for (const Mark& m : kMarks)
    marks.push_back({MeterPosition(m.db), m.size, m.label});
  return marks;
}
}  // namespace artwork
