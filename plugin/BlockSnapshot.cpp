#include "plugin/BlockSnapshot.h"

#include <cmath>

#include "plugin/Parameters.h"

namespace {

double DbToGain(double db) { return std::exp(db * dsp::kDbToGain); }
// Threshold and level calibration are levels below full scale.
double NegDbToGain(double db) { return std::exp(-db * dsp::kDbToGain); }
int Switch(double v) { return static_cast<int>(v); }
// Bypass-style switches are stored inverted: int(1 - value).
int Inverted(double v) { return static_cast<int>(1.0 - v); }

struct StripIndices
{
  int wetGain, dryGain, threshold, sidechainFeedbackMode, attack, release, sidechain, bypass,
      wetSat, drySat, feedBack, autoRelease, syncRelease, sidechainInput, sidechainBlend;
};

constexpr StripIndices kStripIndices[2] = {
  {kLWetGain, kLDryGain, kLThreshold, kLSidechainFeedbackMode, kLAttack, kLRelease, kLSidechain, kLBypass,
   kLWetSat, kLDrySat, kLFeedBack, kLAutoRelease, kLSyncRelease, kLSidechainInput, kLSidechainBlend},
  {kRWetGain, kRDryGain, kRThreshold, kRSidechainFeedbackMode, kRAttack, kRRelease, kRSidechain, kRBypass,
   kRWetSat, kRDrySat, kRFeedBack, kRAutoRelease, kRSyncRelease, kRSidechainInput, kRSidechainBlend},
};

} // namespace

dsp::BlockParams MakeBlockParams(const double* values)
{
  dsp::BlockParams p;
  p.bypassAll = Inverted(values[kPower]);
  p.clipAmount = values[kClip] / 100.0;
  p.temphAmount = values[kTemph] / 100.0;
  p.levelCalibrationGain = NegDbToGain(values[kLevelCalibration]);
  p.delta = Switch(values[kDelta]);
  p.channelLink = Switch(values[kChannelLink]);
  p.midSide = Switch(values[kMidSideMode]);
  p.inputGain = DbToGain(values[kInputGain]);
  p.outputGain = DbToGain(values[kOutputGain]);
  p.noiseAmountSquared = values[kNoiseAmount] * values[kNoiseAmount];
  p.overSampling = Switch(values[kOverSampling]);
  for (int s = 0; s < 2; ++s)
  {
    const StripIndices& ix = kStripIndices[s];
    dsp::StripParams& sp = p.strip[s];
    sp.wetGain = DbToGain(values[ix.wetGain]);
    sp.dryGain = DbToGain(values[ix.dryGain]);
    sp.thresholdGain = NegDbToGain(values[ix.threshold]);
    sp.attackMs = values[ix.attack];
    sp.releaseMs = values[ix.release];
    sp.sidechainHz = values[ix.sidechain];
    sp.bypass = Inverted(values[ix.bypass]);
    sp.wetSat = values[ix.wetSat] / 100.0;
    sp.drySat = values[ix.drySat] / 100.0;
    sp.feedBack = Switch(values[ix.feedBack]);
    sp.sidechainFeedbackMode = Switch(values[ix.sidechainFeedbackMode]);
    sp.autoRelease = Switch(values[ix.autoRelease]);
    sp.syncReleaseIndex = Switch(values[ix.syncRelease]);
    sp.sidechainInput = Switch(values[ix.sidechainInput]);
    sp.sidechainBlend = values[ix.sidechainBlend] / 100.0;
  }
  return p;
}
