// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/BlockSnapshot.h"

#include "plugin/HostValues.h"
#include "plugin/Parameters.h"
#include "plugin/StripTable.h"

dsp::BlockParams MakeBlockParams(const double* values)
{
  using namespace hostvalue;
  dsp::BlockParams p;
  p.powered = InvertedOn(values[kPower]);
  p.clipAmount = Fraction(values[kClip]);
  p.temphAmount = Fraction(values[kTemph]);
  p.levelCalibrationGain = BelowFullScaleGain(values[kLevelCalibration]);
  p.delta = On(values[kDelta]);
  p.linked = !On(values[kChannelLink]);  // "Channel Link" 1: independent strips
  p.midSide = On(values[kMidSideMode]);
  p.inputGain = DbToGain(values[kInputGain]);
  p.outputGain = DbToGain(values[kOutputGain]);
  // The amount is squared once per block, so an amount of 0.5 reaches the engine as 0.25.
  p.noiseAmountSquared = values[kNoiseAmount] * values[kNoiseAmount];
  p.overSampling = Entry(values[kOverSampling]);
  // Each row with a converter fills the same field in both strips, each strip from its own
  // parameter Of(s); rows without a converter add nothing to the snapshot.
  for (const StripParamSpec& row : kStripTable)
  {
    if (row.toBlock == nullptr)
      continue;
    for (int s = 0; s < 2; ++s)
      row.toBlock(p.strip[s], values[row.Of(s)]);
  }
  return p;
}
