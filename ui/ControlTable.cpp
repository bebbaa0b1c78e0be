// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ControlTable.h"

namespace {

namespace g = geometry;
constexpr const geometry::Strip& kL = geometry::kStrips[0];
constexpr const geometry::Strip& kR = geometry::kStrips[1];

using C = EControlClass;
using T = ETextStyle;
using V = EVStyle;
using A = EClickAction;

// Gearing of the large knobs (the framework's default) and of the small and vector knobs.
constexpr int kLargeKnobGearing = 4;
constexpr int kFineGearing = 32;

constexpr ControlRow Switch(ControlBounds b, const char* bitmap, int param)
{
  return {.cls = C::kBSwitch, .bounds = b, .bitmap = bitmap, .param = param};
}

// A rotating-bitmap knob: the small trim knobs, and the large knobs' shadows and faces.
constexpr ControlRow Rotater(ControlBounds b, const char* bitmap, int param, int gearing = kLargeKnobGearing)
{
  return {.cls = C::kBKnobRotater, .bounds = b, .bitmap = bitmap, .param = param, .gearing = gearing};
}

// A drawing layer of a large knob (its shadow, its face, the first overlay): no Tab stop, since
// the second overlay takes the keys for the whole stack as it takes the drag.
constexpr ControlRow Layer(ControlRow row)
{
  row.keyFocus = false;
  return row;
}

// The fixed highlight over a large knob; the second of the two identical overlays takes the drag.
constexpr ControlRow Overlay(ControlBounds b, int param)
{
  return {.cls = C::kBKnob, .bounds = b, .bitmap = "NuppiOverlay.png", .param = param, .gearing = kLargeKnobGearing};
}

constexpr ControlRow Caption(ControlBounds b, ETextStyle text, int param, bool showUnit)
{
  return {.cls = C::kCaption, .bounds = b, .text = text, .param = param, .showUnit = showUnit};
}

// A vector knob: value by text entry, not drawn inside; label stored, not drawn.
constexpr ControlRow VKnob(ControlBounds b, EVStyle style, const char* label, int param)
{
  return {.cls = C::kVKnob, .bounds = b, .vstyle = style, .param = param, .gearing = kFineGearing, .vcontrols = true,
          .label = label};
}

constexpr ControlRow Address(ControlBounds b, EClickAction site)
{
  return {.cls = C::kURL, .bounds = b, .text = T::kFrameworkDefault, .action = site};
}

constexpr ControlRow Letter(ControlBounds b, const char* text)
{
  return {.cls = C::kText, .bounds = b, .text = T::kSlotLetterText, .label = text, .fit = ETextFit::kMeasured};
}

// A frame or blank button of the comparison strip, drawing its (empty) label and value.
constexpr ControlRow SlotFrame(ControlBounds b, EVStyle style)
{
  return {.cls = C::kVButton, .bounds = b, .vstyle = style, .labelInButton = true, .valueInButton = true,
          .action = A::kEmpty};
}

constexpr ControlRow CopyButton(ControlBounds b, EClickAction copy)
{
  return {.cls = C::kVButton, .bounds = b, .vstyle = V::kSlotButtonVStyle, .action = copy};
}

} // namespace

const std::array<ControlRow, kNumControlRows> kControlTable = {{
  // 1-4: the gain-reduction readouts and meters.
  {.cls = C::kRTText, .bounds = kL.readout, .text = T::kReadoutText, .tag = kCtrlTagReductionTextL},
  {.cls = C::kRTText, .bounds = kR.readout, .text = T::kReadoutText, .tag = kCtrlTagReductionTextR},
  {.cls = C::kVUMeter, .bounds = kL.meter, .tag = kCtrlTagVUMeterL},
  {.cls = C::kVUMeter, .bounds = kR.meter, .tag = kCtrlTagVUMeterR},
  // 5-6: the scale-reset button and the version text.
  {.cls = C::kVButton, .bounds = g::kScaleReset, .vstyle = V::kDimVStyle, .action = A::kResetEditorScale},
  {.cls = C::kText, .bounds = g::kVersion, .text = T::kVersionText, .fit = ETextFit::kMeasuredAroundCentre},
  // 7-19: switches and the side-chain trim knobs.
  Switch(g::kPower, "Power.png", kPower),
  Switch(kL.bypass, "Bypass.png", kLBypass),
  Switch(kR.bypass, "Bypass.png", kRBypass),
  Switch(g::kChannelLinkLever, "MiniFlipperVertAnim.png", kChannelLink),
  Switch(g::kMidSideLever, "MiniFlipperVertAnim.png", kMidSideMode),
  Rotater(kL.sidechainTrim, "Trim.png", kLSidechain, kFineGearing),
  Rotater(kR.sidechainTrim, "Trim.png", kRSidechain, kFineGearing),
  Switch(kL.feedbackLever, "MiniFlipperVertAnim.png", kLFeedBack),
  Switch(kR.feedbackLever, "MiniFlipperVertAnim.png", kRFeedBack),
  Switch(kL.gainLinkLever, "MiniFlipperVertAnim.png", kLGainLink),
  Switch(kR.gainLinkLever, "MiniFlipperVertAnim.png", kRGainLink),
  Switch(kL.sidechainMode, "SCF.png", kLSidechainFeedbackMode),
  Switch(kR.sidechainMode, "SCF.png", kRSidechainFeedbackMode),
  // 20-29: the large knobs' shadows.
  Layer(Rotater(kL.wet.shadow, "NuppiVarjo.png", kLWetGain)),
  Layer(Rotater(kL.dry.shadow, "NuppiVarjo.png", kLDryGain)),
  Layer(Rotater(kL.threshold.shadow, "NuppiVarjo.png", kLThreshold)),
  Layer(Rotater(kL.attack.shadow, "NuppiVarjo.png", kLAttack)),
  Layer(Rotater(kL.release.shadow, "NuppiVarjo.png", kLRelease)),
  Layer(Rotater(kR.wet.shadow, "NuppiVarjo.png", kRWetGain)),
  Layer(Rotater(kR.dry.shadow, "NuppiVarjo.png", kRDryGain)),
  Layer(Rotater(kR.threshold.shadow, "NuppiVarjo.png", kRThreshold)),
  Layer(Rotater(kR.attack.shadow, "NuppiVarjo.png", kRAttack)),
  Layer(Rotater(kR.release.shadow, "NuppiVarjo.png", kRRelease)),
  // 30-39: their faces.
  Layer(Rotater(kL.wet.face, "Nuppi.png", kLWetGain)),
  Layer(Rotater(kL.dry.face, "Nuppi.png", kLDryGain)),
  Layer(Rotater(kL.threshold.face, "Nuppi.png", kLThreshold)),
  Layer(Rotater(kL.attack.face, "Nuppi.png", kLAttack)),
  Layer(Rotater(kL.release.face, "Nuppi.png", kLRelease)),
  Layer(Rotater(kR.wet.face, "Nuppi.png", kRWetGain)),
  Layer(Rotater(kR.dry.face, "Nuppi.png", kRDryGain)),
  Layer(Rotater(kR.threshold.face, "Nuppi.png", kRThreshold)),
  Layer(Rotater(kR.attack.face, "Nuppi.png", kRAttack)),
  Layer(Rotater(kR.release.face, "Nuppi.png", kRRelease)),
  // 40-49 and 50-59: their two identical overlays; the second ones receive the mouse and the keys.
  Layer(Overlay(kL.wet.overlay, kLWetGain)),
  Layer(Overlay(kL.dry.overlay, kLDryGain)),
  Layer(Overlay(kL.threshold.overlay, kLThreshold)),
  Layer(Overlay(kL.attack.overlay, kLAttack)),
  Layer(Overlay(kL.release.overlay, kLRelease)),
  Layer(Overlay(kR.wet.overlay, kRWetGain)),
  Layer(Overlay(kR.dry.overlay, kRDryGain)),
  Layer(Overlay(kR.threshold.overlay, kRThreshold)),
  Layer(Overlay(kR.attack.overlay, kRAttack)),
  Layer(Overlay(kR.release.overlay, kRRelease)),
  Overlay(kL.wet.overlay, kLWetGain),
  Overlay(kL.dry.overlay, kLDryGain),
  Overlay(kL.threshold.overlay, kLThreshold),
  Overlay(kL.attack.overlay, kLAttack),
  Overlay(kL.release.overlay, kLRelease),
  Overlay(kR.wet.overlay, kRWetGain),
  Overlay(kR.dry.overlay, kRDryGain),
  Overlay(kR.threshold.overlay, kRThreshold),
  Overlay(kR.attack.overlay, kRAttack),
  Overlay(kR.release.overlay, kRRelease),
  // 60-63: auto release and its synchronised note value.
  Switch(kL.autoRelease, "FlipperTwoAnim.png", kLAutoRelease),
  Switch(kR.autoRelease, "FlipperTwoAnim.png", kRAutoRelease),
  Caption(kL.syncRelease, T::kSyncText, kLSyncRelease, false),
  Caption(kR.syncRelease, T::kSyncText, kRSyncRelease, false),
  // 64-72: the saturation, clip and tone trims, oversampling, delta and the control link.
  Rotater(kL.wetSat, "Trim.png", kLWetSat, kFineGearing),
  Rotater(kL.drySat, "Trim.png", kLDrySat, kFineGearing),
  Rotater(g::kClip, "Trim.png", kClip, kFineGearing),
  Rotater(g::kTemph, "Trim.png", kTemph, kFineGearing),
  Rotater(kR.wetSat, "Trim.png", kRWetSat, kFineGearing),
  Rotater(kR.drySat, "Trim.png", kRDrySat, kFineGearing),
  Switch(g::kOversampling, "Oversampling.png", kOverSampling),
  Switch(g::kDelta, "Delta.png", kDelta),
  Switch(g::kControlLink, "CTRLLINK.png", kLinkChannelControls),
  // 73-75: invisible click areas over the addresses in the artwork.
  Address(g::kCoDeveloperLink, A::kOpenCoDeveloperSite),
  Address(g::kMakerLink, A::kOpenMakerSite),
  Address(g::kPartnerLink, A::kOpenPartnerSite),
  // 76-85: the large knobs' value captions (after the display texts).
  Caption(kL.wet.caption, T::kKnobValueText, kLWetGain, true),
  Caption(kL.dry.caption, T::kKnobValueText, kLDryGain, true),
  Caption(kL.threshold.caption, T::kKnobValueText, kLThreshold, true),
  Caption(kL.attack.caption, T::kKnobValueText, kLAttack, true),
  Caption(kL.release.caption, T::kKnobValueText, kLRelease, true),
  Caption(kR.wet.caption, T::kKnobValueText, kRWetGain, true),
  Caption(kR.dry.caption, T::kKnobValueText, kRDryGain, true),
  Caption(kR.threshold.caption, T::kKnobValueText, kRThreshold, true),
  Caption(kR.attack.caption, T::kKnobValueText, kRAttack, true),
  Caption(kR.release.caption, T::kKnobValueText, kRRelease, true),
  // 86-95: the small captions.
  Caption(kL.sidechainReadout, T::kReadoutText, kLSidechain, false),
  Caption(kR.sidechainReadout, T::kReadoutText, kRSidechain, false),
  Caption(kL.wetSatCaption, T::kSmallGreyText, kLWetSat, false),
  Caption(kL.drySatCaption, T::kSmallGreyText, kLDrySat, false),
  Caption(kR.wetSatCaption, T::kSmallGreyText, kRWetSat, false),
  Caption(kR.drySatCaption, T::kSmallGreyText, kRDrySat, false),
  Caption(g::kClipCaption, T::kSmallGreyText, kClip, true),
  Caption(g::kTemphCaption, T::kSmallGreyText, kTemph, true),
  Caption(kL.sidechainInput, T::kSelectorText, kLSidechainInput, false),
  Caption(kR.sidechainInput, T::kSelectorText, kRSidechainInput, false),
  // 96-105: the vector knobs, the grey ones each after its value caption.
  VKnob(kL.sidechainBlend, V::kDarkVStyle, "L SC Blend", kLSidechainBlend),
  VKnob(kR.sidechainBlend, V::kDarkVStyle, "R SC Blend", kRSidechainBlend),
  Caption(g::kLevelCalCaption, T::kSmallDimText, kLevelCalibration, true),
  VKnob(g::kLevelCalKnob, V::kDimVStyle, "Level Calibration", kLevelCalibration),
  Caption(g::kNoiseCaption, T::kSmallDimText, kNoiseAmount, true),
  VKnob(g::kNoiseKnob, V::kDimVStyle, "Noise Amount", kNoiseAmount),
  Caption(g::kInputCaption, T::kSmallDimText, kInputGain, true),
  VKnob(g::kInputKnob, V::kDimVStyle, "Input Gain", kInputGain),
  Caption(g::kOutputCaption, T::kSmallDimText, kOutputGain, true),
  VKnob(g::kOutputKnob, V::kDimVStyle, "Output Gain", kOutputGain),
  // 106-114: the comparison strip (slot frames, letters, selector, blank, arrows, copy buttons).
  SlotFrame(g::kSlotAFrame, V::kSlotButtonVStyle),
  SlotFrame(g::kSlotBFrame, V::kSlotButtonVStyle),
  Letter(g::kSlotALetter, "A"),
  Letter(g::kSlotBLetter, "B"),
  {.cls = C::kVRadioButton, .bounds = g::kSlotSelector, .vstyle = V::kSlotSelectorVStyle, .param = kComparisonSlot},
  SlotFrame(g::kSlotBlank, V::kBlankVStyle),
  Letter(g::kCopyArrows, "->       <-"),
  CopyButton(g::kCopyAToB, A::kCopySlotAToB),
  CopyButton(g::kCopyBToA, A::kCopySlotBToA),
  // 115: the preset browser, which attaches its own controls; tagged, so that the plug-in's idle
  // tick can tell it of a preset recalled elsewhere.
  {.cls = C::kPresetBrowser, .bounds = g::kPresetBrowser, .vstyle = V::kPresetBarVStyle,
   .tag = kCtrlTagPresetBrowser},
  // 116: the information button; its label is set to "-- INFO --" right after attaching.
  {.cls = C::kVButton, .bounds = g::kInfoButton, .vstyle = V::kInfoButtonVStyle, .vcontrols = true,
   .valueInButton = true, .action = A::kInformationMenu},
}};

const std::array<DisplayTextRow, 8> kDisplayTexts = {{
  {kLWetGain, -16.0, "-inf"},
  {kRWetGain, -16.0, "-inf"},
  {kLDryGain, -24.0, "-inf"},
  {kRDryGain, -24.0, "-inf"},
  {kLSidechain, 10.0, "FR"},
  {kRSidechain, 10.0, "FR"},
  {kLThreshold, 36.0, "-inf dB"},
  {kRThreshold, 36.0, "-inf dB"},
}};
