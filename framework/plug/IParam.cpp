// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/IParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// An exponential shape cannot start at zero or below; its minimum is replaced by this.
constexpr double kExpShapeMinFloor = 1e-8;
constexpr int kMaxDisplayPrecision = 6;

// The step is multiplied by 10 until it is whole. For example, 0.5 gives 1 decimal and 0.25 gives
// 2. A non-finite step gives 0, and a step such as 1/3 stops at the cap of 6.
int DecimalsFromStep(double step)
{
  int decimals = 0;
  while (decimals < kMaxDisplayPrecision && std::isfinite(step) && step != std::floor(step))
  {
    step *= 10.0;
    ++decimals;
  }
  return decimals;
}
} // namespace

void IParam::Init(EParamType type, const char* name, double defaultVal, double minVal, double maxVal,
                  double step, const char* label, int flags, const char* group, EShape shape)
{
  mType = type;
  mName = name;
  mLabel = label;
  mGroup = group;
  mDefault = defaultVal;
  mMin = minVal;
  mMax = maxVal;
  mStep = step;
  mFlags = flags;
  mShape = shape;
  mDisplayPrecision = DecimalsFromStep(step);
  // Normalized n maps to lo·(max/lo)^n. For example, with a range of 20 to 20000, n = 0.5 gives
  // about 632.5. A minimum at or below zero is replaced by the floor for this mapping only.
  if (shape == kShapeExponential)
  {
    const double lo = minVal <= 0.0 ? kExpShapeMinFloor : minVal;
    mShapeA = std::log(lo);
    mShapeB = std::log(maxVal / lo);
  }
  mDisplayTexts.clear();
  // The default is set last so that it is constrained by the new range and step, and so that the
  // Set counts as a change.
  Set(defaultVal);
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, EShape shape)
{
  Init(kTypeDouble, name, defaultVal, minVal, maxVal, step, label, flags, group, shape);
}

void IParam::InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label, int flags,
                     const char* group)
{
  Init(kTypeInt, name, defaultVal, minVal, maxVal, 1.0, label, flags | kFlagStepped, group, kShapeLinear);
}

void IParam::InitEnum(const char* name, int defaultVal, std::span<const char* const> texts, const char* label,
                      int flags, const char* group)
{
  // Values run from 0 to texts.size() - 1, and text i becomes the display text of value i.
  Init(kTypeEnum, name, defaultVal, 0, static_cast<double>(texts.size()) - 1.0, 1.0, label, flags | kFlagStepped,
       group, kShapeLinear);
  int value = 0;
  for (const char* text : texts)
    SetDisplayText(value++, text);
}

double IParam::Constrain(double v) const
{
  // NaN becomes the default, a stepped value snaps, and then the range clamps. For example, with
  // step 0.5, 1.3 becomes round(2.6)·0.5 = 1.5. An infinity skips the snapping and is clamped to
  // the nearest end.
  if (std::isnan(v))
    v = mDefault;
  if (GetStepped() && std::isfinite(v))
    v = std::round(v / mStep) * mStep;
  return std::min(mMax, std::max(mMin, v));
}

double IParam::ToNormalized(double value) const
{
  const double v = Constrain(value);
  // The result is (ln v − ln lo) / ln(max/lo), the inverse of FromNormalized's exponential
  // mapping.
  if (mShape == kShapeExponential)
    return (std::log(v) - mShapeA) / mShapeB;
  // A zero-width range maps to 0 instead of dividing by zero.
  if (mMax == mMin)
    return 0.0;
  return (v - mMin) / (mMax - mMin);
}

double IParam::FromNormalized(double normalized) const
{
  // A NaN input gives the constrained default, and any other input is clamped to the 0 to 1 range.
  if (std::isnan(normalized))
    return Constrain(mDefault);
  const double n = std::fmin(1.0, std::fmax(0.0, normalized));
  if (mShape == kShapeExponential)
    return Constrain(std::exp(mShapeA + n * mShapeB));
  return Constrain(mMin + n * (mMax - mMin));
}

void IParam::SetDisplayText(double value, const char* text)
{
  for (DisplayText& entry : mDisplayTexts)
  {
    // Values match exactly, so setting a text again for the same value replaces the earlier text.
    if (entry.value == value)
    {
      entry.text = text;
      return;
    }
  }
  mDisplayTexts.push_back({value, text});
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* value) const
{
  if (idx < 0 || idx >= NDisplayTexts())
    return nullptr;
  if (value)
    *value = mDisplayTexts[idx].value;
  return mDisplayTexts[idx].text.c_str();
}

std::string IParam::GetDisplay(double value) const
{
  // An exact display-text match takes precedence over the formatted number.
  for (const DisplayText& entry : mDisplayTexts)
  {
    if (entry.value == value)
      return entry.text;
  }
  double v = GetNegateDisplay() ? -value : value;
  if (v == 0.0)
    v = 0.0; // never show a negative zero
  char buffer[64];
  if (mDisplayPrecision == 0)
  {
    // The value is rounded before the sign is cleared, so -0.4 shows as "0" rather than "-0".
    double whole = std::round(v);
    if (whole == 0.0)
      whole = 0.0;
    std::snprintf(buffer, sizeof(buffer), "%.0f", whole);
  }
  else
  {
    // The number is printed with the step's decimals, for example 1.5 at precision 2 as "1.50".
    std::snprintf(buffer, sizeof(buffer), "%.*f", mDisplayPrecision, v);
  }
  return buffer;
}
