// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One plug-in parameter: its declaration (name, kind, range, step, label, flags,
// shape, display texts) and its current value, a single lock-free atomic double.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class IParam
{
public:
  enum EParamType { kTypeNone, kTypeInt, kTypeEnum, kTypeDouble };

  // Bit values of the parameter flags.
  enum EFlags
  {
    kFlagsNone = 0,
    kFlagCannotAutomate = 1,
    kFlagStepped = 2,
    kFlagNegateDisplay = 4,
    kFlagMeta = 16,
  };

  enum EShape { kShapeLinear, kShapeExponential };

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // Continuous value shown with as many decimals as the step has.
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "",
                  EShape shape = kShapeLinear);
  // Whole numbers from min to max: step 1, stepped, linear.
  void InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label = "",
               int flags = 0, const char* group = "");
  // An int from 0 to texts.size() - 1 whose values are shown by their texts.
  void InitEnum(const char* name, int defaultVal, std::span<const char* const> texts,
                const char* label = "", int flags = 0, const char* group = "");

  // Any thread: the current value (relaxed atomic read).
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  // Switches and enumerations are read by truncating toward zero.
  int Int() const { return static_cast<int>(Value()); }
  // Any thread: stores Constrain(v) atomically, then advances the change counter given to
  // CountChangesOn (if any), so that a reader that sees the counter's new count sees the value.
  void Set(double v)
  {
    mValue.store(Constrain(v), std::memory_order_relaxed);
    if (mChanges)
      mChanges->fetch_add(1, std::memory_order_release);
  }
  // Owner's construction: every Set from now on advances changes (shared by a parameter set, so
  // that a reader finds out with one load whether any value of the set may have changed).
  void CountChangesOn(std::atomic<uint64_t>* changes) { mChanges = changes; }
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }

  // Stepped values snap to the nearest multiple of the step (halves away from zero),
  // then every value is clamped to the range. NaN becomes the default.
  double Constrain(double v) const;

  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;
  double GetNormalized() const { return ToNormalized(Value()); }

  // Display texts for single exact values (enumerations get one per value).
  void SetDisplayText(double value, const char* text);
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const char* GetDisplayTextAtIdx(int idx, double* value = nullptr) const;
  // The text shown for a value, without the label.
  std::string GetDisplay(double value) const;
  std::string GetDisplay() const { return GetDisplay(Value()); }

  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EShape Shape() const { return mShape; }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  bool GetNegateDisplay() const { return (mFlags & kFlagNegateDisplay) != 0; }
  double GetDefault() const { return mDefault; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }

private:
  struct DisplayText
  {
    double value;
    std::string text;
  };

  void Init(EParamType type, const char* name, double defaultVal, double minVal, double maxVal,
            double step, const char* label, int flags, const char* group, EShape shape);

  EParamType mType = kTypeNone;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  double mDefault = 0.0;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  int mFlags = 0;
  int mDisplayPrecision = 0;
  EShape mShape = kShapeLinear;
  double mShapeA = 0.0; // exponential shape: ln(min)
  double mShapeB = 1.0; // exponential shape: ln(max / min)
  std::vector<DisplayText> mDisplayTexts;
  std::atomic<double> mValue{0.0};
  std::atomic<uint64_t>* mChanges = nullptr;
};
