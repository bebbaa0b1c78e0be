// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in's 46 parameters. The index is also the host identifier (index + 1)
// and the position in the saved state, so the order never changes.

enum EParams
{
  kPower = 0,
  kLWetGain,
  kLDryGain,
  kLThreshold,
  kLSidechainFeedbackMode,
  kLAttack,
  kLRelease,
  kLSidechain,
  kLBypass,
  kLWetSat,
  kLDrySat,
  kClip,
  kRWetGain,
  kRDryGain,
  kRThreshold,
  kRSidechainFeedbackMode,
  kRAttack,
  kRRelease,
  kRSidechain,
  kRBypass,
  kRWetSat,
  kRDrySat,
  kTemph,
  kChannelLink,
  kMidSideMode,
  kOverSampling,
  kDelta,
  kLGainLink,
  kRGainLink,
  kLevelCalibration,
  kLinkChannelControls,
  kLFeedBack,
  kRFeedBack,
  kInputGain,
  kOutputGain,
  kPluginScale,
  kNoiseAmount,
  kLAutoRelease,
  kRAutoRelease,
  kLSyncRelease,
  kRSyncRelease,
  kComparisonSlot,
  kLSidechainInput,
  kRSidechainInput,
  kLSidechainBlend,
  kRSidechainBlend,
  kNumParams
};

static_assert(kNumParams == 46);
