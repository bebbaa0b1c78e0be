// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks' engine configurations as parameter values: the defaults and every stage
// working (the engine tests hold the same as block snapshots in tests/dsp/EngineSettings.h, and
// tests/plugin checks that the two agree), with the engine tests' deterministic signal.

#include <array>

#include "plugin/ParameterTable.h"
#include "plugin/StripTable.h"
#include "tests/support/TestSignal.h"

namespace engineconfigs {

using Values = std::array<double, kNumParams>;

// The parameters' default values in index order, from the declaration table.
inline Values DefaultValues()
{
  Values v{};
  for (const ParamSpec& row : kParamTable)
    v[row.index] = row.defaultVal;
  return v;
}

// A value for a left-strip parameter and its right-strip partner.
inline void SetBothStrips(Values& v, int leftParam, double value)
{
  v[leftParam] = value;
  v[ChannelPartner(leftParam)] = value;
}

// Every stage working: deep threshold, wet and dry saturation, tone stage, clipper, mid/side, "Channel Link" 0.
inline Values AllStagesValues(int overSampling)
{
  Values v = DefaultValues();
  SetBothStrips(v, kLThreshold, 30);
  SetBothStrips(v, kLWetSat, 60);
  SetBothStrips(v, kLDrySat, 70);
  SetBothStrips(v, kLDryGain, -6);
  SetBothStrips(v, kLWetGain, 3);
  v[kTemph] = 80;
  v[kClip] = 100;
  v[kMidSideMode] = 1;
  v[kChannelLink] = 0;
  v[kOverSampling] = overSampling;
  return v;
}

using testsignal::MakeSignal;
using testsignal::Signal;

} // namespace engineconfigs
