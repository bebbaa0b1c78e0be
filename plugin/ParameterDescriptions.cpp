// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin/ParameterDescriptions.h"

#include <array>
#include <cstddef>

#include "plugin/StripTable.h"

namespace
{
// The value names, in the artwork's words: a lever or slide switch prints a word at each end (the
// lever's upper word is its value 1), a lamp button prints only its name, and the bypass button
// lights "OUT" at 0. Words are lower case as the parameter names' texts are; codes stay as printed,
// with their meaning after them where the code alone does not say it.
constexpr const char* kOffOn[] = {"off", "on"};
constexpr const char* kBypassStates[] = {"OUT (bypassed)", "active"};
constexpr const char* kDetectionModes[] = {"FB (feedback)", "FF (feed-forward)"};
constexpr const char* kChannelLinkStates[] = {"on", "off"}; // the LINK lever prints ON at its lower end
constexpr const char* kChannelModes[] = {"L/R", "M/S"};
constexpr const char* kOversamplingFactors[] = {"2\u00d7", "4\u00d7", "8\u00d7", "12\u00d7", "16\u00d7"};
constexpr bool kEditorState = true;

// One row per strip setting (its "L " parameter) and per shared parameter, in index order.
// clang-format off
constexpr std::array<ParamDescription, kNumParams - kStripTable.size()> kParamDescriptions = {{
  {kPower, "Whether the plug-in processes (on) or passes its input through unchanged (off).", kOffOn},
  {kLWetGain, "Level of the strip's compressed (wet) path; its lowest setting, shown as -inf, mutes the path.", {}},
  {kLDryGain, "Level of the strip's parallel uncompressed (dry) path; its lowest setting, shown as -inf and the "
              "default, mutes the path.", {}},
  {kLThreshold, "How far below full scale the strip's compressor starts to work, in dB that the editor shows with a "
                "minus sign (24 is its -24 dB); 0 leaves the signal uncompressed.", {}},
  {kLSidechainFeedbackMode, "Where the strip's side-chain high-pass filter acts: on (PRE lit) before the level "
                            "detection, off after it.", kOffOn},
  {kLAttack, "How fast the strip's compressor reacts to a rising level.", {}},
  {kLRelease, "How fast the strip's compressor lets go when the level falls, unless Auto Release is on.", {}},
  {kLSidechain, "Corner frequency of the high-pass filter that keeps low frequencies from driving the strip's "
                "compressor; its lowest setting is shown as FR (full range).", {}},
  {kLBypass, "Whether the strip works (active) or passes its input unprocessed (OUT lit).", kBypassStates},
  {kLWetSat, "Saturation of the strip's wet path.", {}},
  {kLDrySat, "Saturation of the strip's dry path.", {}},
  {kClip, "Blend of the output clipper on each output channel, off at 0.", {}},
  {kTemph, "Blend of the tone stage, a band-filtered rendering of each strip's input that follows its detector, "
           "into the wet signal.", {}},
  {kChannelLink, "On makes both strips follow one gain reduction with the left strip's settings (stereo; of the right "
                 "strip's controls only \"R Bypass\" then acts), off lets them work independently (dual mono).",
   kChannelLinkStates},
  {kMidSideMode, "Whether the strips process left and right (L/R) or mid and side (M/S).", kChannelModes},
  {kOverSampling, "How many sub-steps the engine computes per sample, where more cost more processor time.",
   kOversamplingFactors},
  {kDelta, "On outputs the output minus the input, so that you hear what the processing adds or removes.", kOffOn},
  {kLGainLink, "Off keeps the strip's wet plus dry gain constant, so that turning one of the two knobs turns the "
               "other the opposite way; on leaves them independent.", kOffOn},
  {kLevelCalibration, "Lowers the level the detectors hear by this many dB (a negative setting raises it), which "
                      "moves where the compression starts.", {}},
  {kLinkChannelControls, "While on, moving a control of one strip moves its partner in the other strip too.", kOffOn},
  {kLFeedBack, "What the strip's detector hears: the key signal (FF, feed-forward) or the compressed signal (FB, "
               "feedback).", kDetectionModes},
  {kInputGain, "Gain applied to the strip inputs and the key signal before the compressors.", {}},
  {kOutputGain, "Gain applied to the output after the clipper.", {}},
  {kPluginScale, "The editor's size, kept so that it reopens at the same scale; it does not change the sound.", {},
   kEditorState},
  {kNoiseAmount, "Amount of small random variation in the processing.", {}},
  {kLAutoRelease, "A release that follows the programme instead of the strip's Release setting.", kOffOn},
  {kLSyncRelease, "With Auto Release on, ties the slow part of the strip's automatic release to a note value at the "
                  "host's tempo (1/1 is a whole note of four beats); BUS does not.", {}},
  {kComparisonSlot, "Which of the editor's two A/B comparison settings is in use; switching keeps the settings you "
                    "leave and loads the other slot's.", {}, kEditorState},
  {kLSidechainInput, "The key signal the strip's compressor listens to: a main input channel (ch 1, ch 2) or a "
                     "side-chain input channel (ext 1, ext 2).", {}},
  {kLSidechainBlend, "How much of the key signal the strip's compressor hears in place of the strip's own input, "
                     "which it hears alone at 0.", {}},
}};
// clang-format on

// The row that describes a parameter is its own, or its "L " partner's for a strip parameter.
// (No pointer comparisons: the undefined-behaviour sanitizer's build cannot evaluate them at
// compile time.)
constexpr int RowKey(int paramIdx)
{
  for (const StripParamSpec& strip : kStripTable)
    if (strip.left == paramIdx || strip.right == paramIdx)
      return strip.left;
  return paramIdx;
}

// Every parameter is described by exactly one row, with a sentence.
static_assert([] {
  for (int i = 0; i < kNumParams; ++i)
  {
    int rows = 0;
    for (const ParamDescription& row : kParamDescriptions)
      rows += row.param == RowKey(i) && row.comment[0] != '\0' ? 1 : 0;
    if (rows != 1)
      return false;
  }
  return true;
}());

const ParamDescription* FindRow(int paramIdx)
{
  for (const ParamDescription& row : kParamDescriptions)
    if (row.param == RowKey(paramIdx))
      return &row;
  return nullptr;
}
} // namespace

const ParamDescription& DescribeParam(int paramIdx)
{
  static constexpr ParamDescription kNone{kNumParams, "", {}};
  const ParamDescription* row = paramIdx >= 0 && paramIdx < kNumParams ? FindRow(paramIdx) : nullptr;
  return row != nullptr ? *row : kNone;
}
