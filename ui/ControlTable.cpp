#include "ui/ControlTable.h"

namespace {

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
  {.cls = C::kRTText, .bounds = {365, 131, 402, 151}, .text = T::kReadoutText, .tag = kCtrlTagReductionTextL},
  {.cls = C::kRTText, .bounds = {500, 131, 537, 151}, .text = T::kReadoutText, .tag = kCtrlTagReductionTextR},
  {.cls = C::kVUMeter, .bounds = {325.1f, 93, 442, 164}, .tag = kCtrlTagVUMeterL},
  {.cls = C::kVUMeter, .bounds = {460, 93, 576.9f, 164}, .tag = kCtrlTagVUMeterR},
  // 5-6: the scale-reset button and the version text.
  {.cls = C::kVButton, .bounds = {2, 27, 14, 39}, .vstyle = V::kDimVStyle, .action = A::kResetEditorScale},
  {.cls = C::kText, .bounds = {375, 465, 527, 475}, .text = T::kVersionText, .fit = ETextFit::kMeasuredAroundCentre},
  // 7-19: switches and the side-chain trim knobs.
  Switch({425, 375, 477, 427}, "Power.png", kPower),
  Switch({134, 414, 180, 460}, "Bypass.png", kLBypass),
  Switch({722, 414, 768, 460}, "Bypass.png", kRBypass),
  Switch({398, 220, 421, 265}, "MiniFlipperVertAnim.png", kChannelLink),
  Switch({479, 220, 502, 265}, "MiniFlipperVertAnim.png", kMidSideMode),
  Rotater({83, 426, 104, 447}, "Trim.png", kLSidechain, kFineGearing),
  Rotater({671, 426, 692, 447}, "Trim.png", kRSidechain, kFineGearing),
  Switch({236, 218, 259, 263}, "MiniFlipperVertAnim.png", kLFeedBack),
  Switch({824, 218, 847, 263}, "MiniFlipperVertAnim.png", kRFeedBack),
  Switch({236, 154, 259, 199}, "MiniFlipperVertAnim.png", kLGainLink),
  Switch({824, 154, 847, 199}, "MiniFlipperVertAnim.png", kRGainLink),
  Switch({29, 431, 46, 443}, "SCF.png", kLSidechainFeedbackMode),
  Switch({617, 431, 634, 443}, "SCF.png", kRSidechainFeedbackMode),
  // 20-29: the large knobs' shadows.
  Rotater({25, 50, 141, 164}, "NuppiVarjo.png", kLWetGain),
  Rotater({173, 50, 289, 164}, "NuppiVarjo.png", kLDryGain),
  Rotater({99, 173, 215, 287}, "NuppiVarjo.png", kLThreshold),
  Rotater({25, 296, 141, 410}, "NuppiVarjo.png", kLAttack),
  Rotater({173, 296, 289, 410}, "NuppiVarjo.png", kLRelease),
  Rotater({618, 50, 734, 164}, "NuppiVarjo.png", kRWetGain),
  Rotater({761, 50, 877, 164}, "NuppiVarjo.png", kRDryGain),
  Rotater({687, 173, 803, 287}, "NuppiVarjo.png", kRThreshold),
  Rotater({613, 296, 729, 410}, "NuppiVarjo.png", kRAttack),
  Rotater({761, 296, 877, 410}, "NuppiVarjo.png", kRRelease),
  // 30-39: their faces.
  Rotater({33, 47, 133, 147}, "Nuppi.png", kLWetGain),
  Rotater({181, 47, 281, 147}, "Nuppi.png", kLDryGain),
  Rotater({107, 170, 207, 270}, "Nuppi.png", kLThreshold),
  Rotater({33, 293, 133, 393}, "Nuppi.png", kLAttack),
  Rotater({181, 293, 281, 393}, "Nuppi.png", kLRelease),
  Rotater({621, 47, 721, 147}, "Nuppi.png", kRWetGain),
  Rotater({769, 47, 869, 147}, "Nuppi.png", kRDryGain),
  Rotater({695, 170, 795, 270}, "Nuppi.png", kRThreshold),
  Rotater({621, 293, 721, 393}, "Nuppi.png", kRAttack),
  Rotater({769, 293, 869, 393}, "Nuppi.png", kRRelease),
  // 40-49 and 50-59: their two identical overlays; the second ones receive the mouse.
  Overlay({19, 33, 147, 161}, kLWetGain),
  Overlay({162, 33, 290, 161}, kLDryGain),
  Overlay({93, 156, 221, 284}, kLThreshold),
  Overlay({19, 279, 147, 407}, kLAttack),
  Overlay({162, 279, 290, 407}, kLRelease),
  Overlay({607, 33, 735, 161}, kRWetGain),
  Overlay({755, 33, 883, 161}, kRDryGain),
  Overlay({681, 156, 809, 284}, kRThreshold),
  Overlay({607, 279, 735, 407}, kRAttack),
  Overlay({755, 279, 883, 407}, kRRelease),
  Overlay({19, 33, 147, 161}, kLWetGain),
  Overlay({162, 33, 290, 161}, kLDryGain),
  Overlay({93, 156, 221, 284}, kLThreshold),
  Overlay({19, 279, 147, 407}, kLAttack),
  Overlay({162, 279, 290, 407}, kLRelease),
  Overlay({607, 33, 735, 161}, kRWetGain),
  Overlay({755, 33, 883, 161}, kRDryGain),
  Overlay({681, 156, 809, 284}, kRThreshold),
  Overlay({607, 279, 735, 407}, kRAttack),
  Overlay({755, 279, 883, 407}, kRRelease),
  // 60-63: auto release and its synchronised note value.
  Switch({211, 426, 251, 454}, "FlipperTwoAnim.png", kLAutoRelease),
  Switch({799, 426, 839, 454}, "FlipperTwoAnim.png", kRAutoRelease),
  Caption({250, 438, 299, 453}, T::kSyncText, kLSyncRelease, false),
  Caption({838, 438, 887, 453}, T::kSyncText, kRSyncRelease, false),
  // 64-72: the saturation, clip and tone trims, oversampling, delta and the control link.
  Rotater({335, 273, 356, 294}, "Trim.png", kLWetSat, kFineGearing),
  Rotater({375, 323, 396, 344}, "Trim.png", kLDrySat, kFineGearing),
  Rotater({350, 379, 371, 400}, "Trim.png", kClip, kFineGearing),
  Rotater({531, 379, 552, 400}, "Trim.png", kTemph, kFineGearing),
  Rotater({546, 273, 567, 294}, "Trim.png", kRWetSat, kFineGearing),
  Rotater({506, 323, 527, 344}, "Trim.png", kRDrySat, kFineGearing),
  Switch({477, 440, 568, 452}, "Oversampling.png", kOverSampling),
  Switch({335, 440, 422, 452}, "Delta.png", kDelta),
  Switch({664, 6, 728, 18}, "CTRLLINK.png", kLinkChannelControls),
  // 73-75: invisible click areas over the addresses in the artwork.
  Address({333, 484, 572, 491}, A::kOpenCoDeveloperSite),
  Address({406, 72, 496, 83}, A::kOpenMakerSite),
  Address({746, 484, 860, 491}, A::kOpenPartnerSite),
  // 76-85: the large knobs' value captions (after the display texts).
  Caption({61, 135, 105, 150}, T::kKnobValueText, kLWetGain, true),
  Caption({209, 135, 253, 150}, T::kKnobValueText, kLDryGain, true),
  Caption({136, 258, 180, 273}, T::kKnobValueText, kLThreshold, true),
  Caption({56, 381, 110, 396}, T::kKnobValueText, kLAttack, true),
  Caption({209, 381, 253, 396}, T::kKnobValueText, kLRelease, true),
  Caption({649, 135, 693, 150}, T::kKnobValueText, kRWetGain, true),
  Caption({797, 135, 841, 150}, T::kKnobValueText, kRDryGain, true),
  Caption({722, 258, 768, 273}, T::kKnobValueText, kRThreshold, true),
  Caption({649, 381, 693, 396}, T::kKnobValueText, kRAttack, true),
  Caption({797, 381, 841, 396}, T::kKnobValueText, kRRelease, true),
  // 86-95: the small captions.
  Caption({53, 431, 76, 444}, T::kReadoutText, kLSidechain, false),
  Caption({640, 431, 664, 444}, T::kReadoutText, kRSidechain, false),
  Caption({341, 309, 363, 319}, T::kSmallGreyText, kLWetSat, false),
  Caption({341, 320, 363, 330}, T::kSmallGreyText, kLDrySat, false),
  Caption({539, 309, 560, 319}, T::kSmallGreyText, kRWetSat, false),
  Caption({539, 320, 560, 330}, T::kSmallGreyText, kRDrySat, false),
  Caption({339, 409, 382, 424}, T::kSmallGreyText, kClip, true),
  Caption({520, 409, 563, 424}, T::kSmallGreyText, kTemph, true),
  Caption({76, 455, 101, 471}, T::kSelectorText, kLSidechainInput, false),
  Caption({664, 455, 688, 471}, T::kSelectorText, kRSidechainInput, false),
  // 96-105: the vector knobs, the grey ones each after its value caption.
  VKnob({56, 456, 74, 472}, V::kDarkVStyle, "L SC Blend", kLSidechainBlend),
  VKnob({644, 456, 661, 472}, V::kDarkVStyle, "R SC Blend", kRSidechainBlend),
  Caption({829, 5, 869, 20}, T::kSmallDimText, kLevelCalibration, true),
  VKnob({873, 5, 890, 22}, V::kDimVStyle, "Level Calibration", kLevelCalibration),
  Caption({675, 480, 704, 495}, T::kSmallDimText, kNoiseAmount, true),
  VKnob({653, 480, 670, 497}, V::kDimVStyle, "Noise Amount", kNoiseAmount),
  Caption({67, 480, 107, 495}, T::kSmallDimText, kInputGain, true),
  VKnob({111, 480, 128, 497}, V::kDimVStyle, "Input Gain", kInputGain),
  Caption({210, 480, 250, 495}, T::kSmallDimText, kOutputGain, true),
  VKnob({254, 480, 271, 497}, V::kDimVStyle, "Output Gain", kOutputGain),
  // 106-114: the comparison strip (slot frames, letters, selector, blank, arrows, copy buttons).
  SlotFrame({102, 3, 127, 22}, V::kSlotButtonVStyle),
  SlotFrame({188, 3, 213, 22}, V::kSlotButtonVStyle),
  Letter({110, 3, 122, 22}, "A"),
  Letter({196, 3, 208, 22}, "B"),
  {.cls = C::kVRadioButton, .bounds = {98, 3, 271, 22}, .vstyle = V::kSlotSelectorVStyle, .param = kComparisonSlot},
  SlotFrame({209, 3, 277, 22}, V::kDimVStyle),
  Letter({131, 3, 184, 22}, "->       <-"),
  CopyButton({131, 3, 156, 22}, A::kCopySlotAToB),
  CopyButton({159, 3, 184, 22}, A::kCopySlotBToA),
  // 115: the preset browser, which attaches its own controls.
  {.cls = C::kPresetBrowser, .bounds = {250, 1, 650, 24}, .vstyle = V::kPresetBarVStyle},
  // 116: the information button; its label is set to "-- INFO --" right after attaching.
  {.cls = C::kVButton, .bounds = {7, 5, 22, 20}, .vstyle = V::kInfoButtonVStyle, .vcontrols = true,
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
