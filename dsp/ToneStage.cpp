// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/ToneStage.h"

#include <algorithm>

namespace dsp {
namespace {

// Wet fade runs from 0 at or below kWetFadeFloor to 1 at kWetFadeFloor + kWetFadeSpan, linear in
// between.
constexpr double kWetFadeFloor = 0.1584893192461113;   // 10^(-16/20)
constexpr double kWetFadeSpan = 0.019338621757780977;  // 10^(-15/20) - 10^(-16/20)

} // namespace

void ToneSettings::Prepare(const BlockConstants& bc, const BlockParams& params)
{
  slowLowPass = OnePoleCoef::Of(0.003 * bc.g.k);
  for (int s = 0; s < 2; ++s)
  {
    const StripParams& P = StripParamsOf(params, s);
    // The wet-gain boost reaches 1 at wetGain 2.5, but d itself is unclamped: temphAmount 1 and
    // wetGain 2.5 give d = 1.5, clamped only for accentAmount (0.075).
    const double d = params.temphAmount * 0.5 + std::min(1.0, std::max(0.0, (P.wetGain - 1.0) / 1.5));
    depth.v[s] = d;
    wetFade.v[s] = Clamp((P.wetGain - kWetFadeFloor) / kWetFadeSpan, 0.0, 1.0);
    dryGain.v[s] = P.dryGain;
    accentAmount.v[s] = 0.075 * Clamp(d, 0.0, 1.0);
  }
}

} // namespace dsp
