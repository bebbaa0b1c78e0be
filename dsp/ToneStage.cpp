#include "dsp/ToneStage.h"

namespace dsp {

ToneState::ToneState()
{
  for (int k = 0; k < kNumToneFilters; ++k)
    z1[k][0] = z1[k][1] = z2[k][0] = z2[k][1] = kTiny;
}

void ToneState::Reset()
{
  for (int s = 0; s < 2; ++s)
  {
    t1[s] = t2[s] = s1[s] = t3[s] = 0.0;
    for (int k = 0; k < kNumToneFilters; ++k)
      z1[k][s] = z2[k][s] = 0.0;
  }
}

void ToneState::Clear(int s, double prevLowPassValue)
{
  s1[s] = 0.0;
  s2[s] = 0.0;
  prevLowPass[s] = prevLowPassValue;
}

void ToneConstants::Set(int s, const StripConstants& sc)
{
  depth[s] = sc.depth;
  wetFade[s] = sc.wetFade;
  dryGain[s] = sc.dryGain;
  accentAmount[s] = sc.accentAmount;
}

} // namespace dsp
