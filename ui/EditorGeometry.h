// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the editor's controls sit and how they turn: every control's rectangle in points at scale 1
// (left, top, right, bottom, origin at the top left), the editor's size, the sweep of the knobs and
// the needle's angles. The one source that the control table, the layout and the artwork program
// read, so that a control moved here takes its engraved scale, frame and label along. Plain data
// with no dependency: the artwork program, a build step, reads it without the editor.

namespace geometry
{
struct Rect
{
  float l;
  float t;
  float r;
  float b;
  constexpr float W() const { return r - l; }
  constexpr float H() const { return b - t; }
};

inline constexpr int kEditorWidth = 899;
inline constexpr int kEditorHeight = 500;

// The film-strip knobs turn clockwise from kKnobAngleMin at the minimum to kKnobAngleMax at the
// maximum (degrees, 0 straight up); the vector knobs from kVKnobAngleMin to kVKnobAngleMax.
inline constexpr float kKnobAngleMin = -130.f;
inline constexpr float kKnobAngleMax = 130.f;
inline constexpr float kVKnobAngleMin = -135.f;
inline constexpr float kVKnobAngleMax = 135.f;
// The vector knobs' value arc runs along the edge of the largest square in their rectangle, this
// wide (points); the pointer reaches its inner edge.
inline constexpr float kVKnobTrackWidth = 2.f;

// The needle of a gain-reduction meter points at kNeedleAngleLo at rest and kNeedleAngleHi at full
// deflection, from a pivot below the meter's face.
inline constexpr float kNeedleAngleLo = -44.f;
inline constexpr float kNeedleAngleHi = 44.f;
// The pivot's height: a quarter of the face's height minus 2 points below its bottom edge.
constexpr float MeterPivotY(const Rect& meter) { return meter.b + (meter.b - meter.t) * 0.25f - 2.f; }

// A large knob: its shadow, the face that turns, the fixed highlight over it (which takes the
// mouse) and its value caption.
struct LargeKnob
{
  Rect shadow;
  Rect face;
  Rect overlay;
  Rect caption;
};

// One channel strip's controls. The strips are mirrored, not moved: most of the right strip lies
// 588 points right of the left one, but not all of it.
struct Strip
{
  LargeKnob wet;
  LargeKnob dry;
  LargeKnob threshold;
  LargeKnob attack;
  LargeKnob release;
  Rect gainLinkLever;
  Rect feedbackLever;
  Rect bypass;
  Rect autoRelease;
  Rect syncRelease;
  Rect sidechainMode;
  Rect sidechainTrim;
  Rect sidechainReadout;
  Rect sidechainInput;
  Rect sidechainBlend;
  // In the centre module.
  Rect meter;
  Rect readout;
  Rect readoutUnit;  // the engraved "dB" under the readout, clear of its widest text
  Rect wetSat;
  Rect drySat;
  Rect wetSatCaption;
  Rect drySatCaption;
};

// Strip 0 is left (or mid), strip 1 right (or side).
inline constexpr Strip kStrips[2] = {
  {
    .wet = {{25, 50, 141, 164}, {33, 47, 133, 147}, {19, 33, 147, 161}, {61, 135, 105, 150}},
    .dry = {{173, 50, 289, 164}, {181, 47, 281, 147}, {162, 33, 290, 161}, {209, 135, 253, 150}},
    .threshold = {{99, 173, 215, 287}, {107, 170, 207, 270}, {93, 156, 221, 284}, {136, 258, 180, 273}},
    .attack = {{25, 296, 141, 410}, {33, 293, 133, 393}, {19, 279, 147, 407}, {56, 381, 110, 396}},
    .release = {{173, 296, 289, 410}, {181, 293, 281, 393}, {162, 279, 290, 407}, {209, 381, 253, 396}},
    .gainLinkLever = {236, 154, 259, 199},
    .feedbackLever = {236, 218, 259, 263},
    .bypass = {134, 414, 180, 460},
    .autoRelease = {211, 426, 251, 454},
    .syncRelease = {250, 438, 299, 453},
    .sidechainMode = {29, 431, 46, 443},
    .sidechainTrim = {83, 426, 104, 447},
    .sidechainReadout = {53, 431, 76, 444},
    .sidechainInput = {76, 455, 101, 471},
    .sidechainBlend = {56, 456, 74, 472},
    .meter = {325.1f, 93, 442, 164},
    .readout = {365, 131, 402, 151},
    .readoutUnit = {376, 151, 391, 156},
    .wetSat = {335, 273, 356, 294},
    .drySat = {375, 323, 396, 344},
    .wetSatCaption = {341, 309, 363, 319},
    .drySatCaption = {341, 320, 363, 330},
  },
  {
    .wet = {{618, 50, 734, 164}, {621, 47, 721, 147}, {607, 33, 735, 161}, {649, 135, 693, 150}},
    .dry = {{761, 50, 877, 164}, {769, 47, 869, 147}, {755, 33, 883, 161}, {797, 135, 841, 150}},
    .threshold = {{687, 173, 803, 287}, {695, 170, 795, 270}, {681, 156, 809, 284}, {722, 258, 768, 273}},
    .attack = {{613, 296, 729, 410}, {621, 293, 721, 393}, {607, 279, 735, 407}, {649, 381, 693, 396}},
    .release = {{761, 296, 877, 410}, {769, 293, 869, 393}, {755, 279, 883, 407}, {797, 381, 841, 396}},
    .gainLinkLever = {824, 154, 847, 199},
    .feedbackLever = {824, 218, 847, 263},
    .bypass = {722, 414, 768, 460},
    .autoRelease = {799, 426, 839, 454},
    .syncRelease = {838, 438, 887, 453},
    .sidechainMode = {617, 431, 634, 443},
    .sidechainTrim = {671, 426, 692, 447},
    .sidechainReadout = {640, 431, 664, 444},
    .sidechainInput = {664, 455, 688, 471},
    .sidechainBlend = {644, 456, 661, 472},
    .meter = {460, 93, 576.9f, 164},
    .readout = {500, 131, 537, 151},
    .readoutUnit = {511, 151, 526, 156},
    .wetSat = {546, 273, 567, 294},
    .drySat = {506, 323, 527, 344},
    .wetSatCaption = {539, 309, 560, 319},
    .drySatCaption = {539, 320, 560, 330},
  },
};

// The centre module's shared controls.
inline constexpr Rect kPower{425, 375, 477, 427};
inline constexpr Rect kChannelLinkLever{398, 220, 421, 265};
inline constexpr Rect kMidSideLever{479, 220, 502, 265};
inline constexpr Rect kClip{350, 379, 371, 400};
inline constexpr Rect kClipCaption{339, 409, 382, 424};
inline constexpr Rect kTemph{531, 379, 552, 400};
inline constexpr Rect kTemphCaption{520, 409, 563, 424};
inline constexpr Rect kDelta{335, 440, 422, 452};
inline constexpr Rect kOversampling{477, 440, 568, 452};
inline constexpr Rect kVersion{375, 465, 527, 475};
inline constexpr Rect kMakerLink{406, 72, 496, 83};

// The top bar: scale reset, information button, comparison strip, preset browser, control link and
// level calibration.
inline constexpr Rect kScaleReset{2, 27, 14, 39};
inline constexpr Rect kInfoButton{7, 5, 22, 20};
inline constexpr Rect kSlotSelector{98, 3, 271, 22};
inline constexpr Rect kSlotAFrame{102, 3, 127, 22};
inline constexpr Rect kSlotBFrame{188, 3, 213, 22};
inline constexpr Rect kSlotALetter{110, 3, 122, 22};
inline constexpr Rect kSlotBLetter{196, 3, 208, 22};
inline constexpr Rect kSlotBlank{209, 3, 277, 22};
inline constexpr Rect kCopyArrows{131, 3, 184, 22};
inline constexpr Rect kCopyAToB{131, 3, 156, 22};
inline constexpr Rect kCopyBToA{159, 3, 184, 22};
inline constexpr Rect kPresetBrowser{250, 1, 650, 24};
inline constexpr float kPresetArrowWidth = 25.f;  // each of the browser's two arrows, from its left edge
inline constexpr Rect kPresetName{308, 1, 594, 24};
inline constexpr Rect kPresetIconPanel{594, 0, 650, 25};
inline constexpr float kSaveIconX = 605.f;  // the icons' top left corners
inline constexpr float kDeleteIconX = 627.f;
inline constexpr float kIconY = 5.f;
inline constexpr Rect kControlLink{664, 6, 728, 18};
inline constexpr Rect kLevelCalCaption{829, 5, 869, 20};
inline constexpr Rect kLevelCalKnob{873, 5, 890, 22};

// The bottom bar: input, output and noise, and the addresses printed there.
inline constexpr Rect kInputCaption{67, 480, 107, 495};
inline constexpr Rect kInputKnob{111, 480, 128, 497};
inline constexpr Rect kOutputCaption{210, 480, 250, 495};
inline constexpr Rect kOutputKnob{254, 480, 271, 497};
inline constexpr Rect kNoiseKnob{653, 480, 670, 497};
inline constexpr Rect kNoiseCaption{675, 480, 704, 495};
inline constexpr Rect kCoDeveloperLink{333, 484, 572, 491};
inline constexpr Rect kPartnerLink{746, 484, 860, 491};
// The corner resizer's size: it sits in the editor's bottom right corner.
inline constexpr float kCornerResizerSize = 20.f;
}  // namespace geometry
