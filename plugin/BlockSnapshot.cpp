#include "plugin/BlockSnapshot.h"

#include "plugin/HostValues.h"
#include "plugin/Parameters.h"
#include "plugin/StripTable.h"

dsp::BlockParams MakeBlockParams(const double* values)
{
  using namespace hostvalue;
  dsp::BlockParams p;
  p.bypassAll = Inverted(values[kPower]);
  p.clipAmount = Fraction(values[kClip]);
  p.temphAmount = Fraction(values[kTemph]);
  p.levelCalibrationGain = BelowFullScaleGain(values[kLevelCalibration]);
  p.delta = Entry(values[kDelta]);
  p.channelLink = Entry(values[kChannelLink]);
  p.midSide = Entry(values[kMidSideMode]);
  p.inputGain = DbToGain(values[kInputGain]);
  p.outputGain = DbToGain(values[kOutputGain]);
  p.noiseAmountSquared = values[kNoiseAmount] * values[kNoiseAmount];
  p.overSampling = Entry(values[kOverSampling]);
  for (const StripParamSpec& row : kStripTable)
  {
    if (row.toBlock == nullptr)
      continue;
    for (int s = 0; s < 2; ++s)
      row.toBlock(p.strip[s], values[row.Of(s)]);
  }
  return p;
}
