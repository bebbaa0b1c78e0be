// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 21 factory presets, keyed by parameter index, and how the constructor makes them.

#include <array>

#include "plugin/Parameters.h"

class IPluginBase;

constexpr int kNumFactoryPresets = 21;

// The parameters every factory preset names; the others take their value at making time.
inline constexpr std::array<EParams, 24> kFactoryPresetParams = {
  kPower,     kLWetGain,   kLDryGain,   kLThreshold, kLAttack,      kLRelease,   kLSidechain, kLWetSat,
  kLDrySat,   kClip,       kRWetGain,   kRDryGain,   kRThreshold,   kRAttack,    kRRelease,   kRSidechain,
  kRWetSat,   kRDrySat,    kTemph,      kChannelLink, kMidSideMode, kLevelCalibration, kLFeedBack, kRFeedBack,
};

struct FactoryPreset
{
  const char* name;
  std::array<double, kFactoryPresetParams.size()> values; // stored as given, unconstrained
};

extern const std::array<FactoryPreset, kNumFactoryPresets> kFactoryPresets;

// Makes "Factory default" (slot 0).
void MakeDefaultFactoryPreset(IPluginBase& plug);
// Makes the other 20 factory presets (slots 1 to 20).
void MakeOtherFactoryPresets(IPluginBase& plug);
