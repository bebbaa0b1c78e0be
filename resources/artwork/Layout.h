#pragma once
// Where the editor places its controls, in points at scale 1 (left, top, right, bottom): the
// artwork draws its frames, scales and labels around these rectangles. The right strip is the
// left strip moved 588 points to the right.

namespace artwork::layout
{
struct Rect
{
  double l;
  double t;
  double r;
  double b;
  constexpr double Cx() const { return (l + r) / 2.0; }
  constexpr double Cy() const { return (t + b) / 2.0; }
  constexpr double W() const { return r - l; }
  constexpr double H() const { return b - t; }
  constexpr Rect Moved(double dx, double dy = 0.0) const { return {l + dx, t + dy, r + dx, b + dy}; }
};

inline constexpr double kEditorWidth = 899.0;
inline constexpr double kEditorHeight = 500.0;
inline constexpr double kRightStripOffset = 588.0;

// Left strip (strip 0); the right strip adds kRightStripOffset.
inline constexpr Rect kWetFace{33, 47, 133, 147};
inline constexpr Rect kDryFace{181, 47, 281, 147};
inline constexpr Rect kThresholdFace{107, 170, 207, 270};
inline constexpr Rect kAttackFace{33, 293, 133, 393};
inline constexpr Rect kReleaseFace{181, 293, 281, 393};
inline constexpr Rect kWetCaption{61, 135, 105, 150};
inline constexpr Rect kGainLinkLever{236, 154, 259, 199};
inline constexpr Rect kFeedbackLever{236, 218, 259, 263};
inline constexpr Rect kSidechainTrim{83, 426, 104, 447};
inline constexpr Rect kSidechainReadout{53, 431, 76, 444};
inline constexpr Rect kSidechainMode{29, 431, 46, 443};
inline constexpr Rect kSidechainInput{76, 455, 101, 471};
inline constexpr Rect kSidechainBlend{56, 456, 74, 472};
inline constexpr Rect kBypass{134, 414, 180, 460};
inline constexpr Rect kAutoRelease{211, 426, 251, 454};
inline constexpr Rect kSyncRelease{250, 438, 299, 453};

// Centre.
inline constexpr Rect kMeterLeft{325.1, 93, 442, 164};
inline constexpr Rect kMeterRight{460, 93, 576.9, 164};
inline constexpr double kMeterPivotBelow = 15.75;  // pivot distance below a meter's bottom edge
inline constexpr double kNeedleAngleLo = -44.0;    // needle angle at position 0
inline constexpr double kNeedleAngleHi = 44.0;     // needle angle at position 1
inline constexpr Rect kReadoutLeft{365, 131, 402, 151};
inline constexpr Rect kReadoutRight{500, 131, 537, 151};
inline constexpr Rect kMakerLink{406, 72, 496, 83};
inline constexpr Rect kChannelLinkLever{398, 220, 421, 265};
inline constexpr Rect kMidSideLever{479, 220, 502, 265};
inline constexpr Rect kLeftWetSat{335, 273, 356, 294};
inline constexpr Rect kLeftDrySat{375, 323, 396, 344};
inline constexpr Rect kRightWetSat{546, 273, 567, 294};
inline constexpr Rect kRightDrySat{506, 323, 527, 344};
inline constexpr Rect kLeftSatValues{341, 309, 363, 330};
inline constexpr Rect kRightSatValues{539, 309, 560, 330};
inline constexpr Rect kClip{350, 379, 371, 400};
inline constexpr Rect kClipCaption{339, 409, 382, 424};
inline constexpr Rect kTemph{531, 379, 552, 400};
inline constexpr Rect kTemphCaption{520, 409, 563, 424};
inline constexpr Rect kPower{425, 375, 477, 427};
inline constexpr Rect kDelta{335, 440, 422, 452};
inline constexpr Rect kOversampling{477, 440, 568, 452};
inline constexpr Rect kVersion{375, 465, 527, 475};

// Top bar.
inline constexpr Rect kScaleReset{2, 27, 14, 39};
inline constexpr Rect kInfoButton{7, 5, 22, 20};
inline constexpr Rect kSlotSelector{98, 3, 271, 22};
inline constexpr Rect kSlotA{102, 3, 127, 22};
inline constexpr Rect kSlotB{188, 3, 213, 22};
inline constexpr Rect kPresetBrowser{250, 1, 650, 24};
inline constexpr Rect kPresetName{308, 1, 594, 24};
inline constexpr Rect kPresetIconPanel{594, 0, 650, 25};
inline constexpr Rect kControlLink{664, 6, 728, 18};
inline constexpr Rect kLevelCalCaption{829, 5, 869, 20};
inline constexpr Rect kLevelCalKnob{873, 5, 890, 22};

// Bottom bar.
inline constexpr Rect kInputCaption{67, 480, 107, 495};
inline constexpr Rect kInputKnob{111, 480, 128, 497};
inline constexpr Rect kOutputCaption{210, 480, 250, 495};
inline constexpr Rect kOutputKnob{254, 480, 271, 497};
inline constexpr Rect kNoiseKnob{653, 480, 670, 497};
inline constexpr Rect kNoiseCaption{675, 480, 704, 495};
inline constexpr Rect kCoDeveloperLink{333, 484, 572, 491};
inline constexpr Rect kPartnerLink{746, 484, 860, 491};
inline constexpr Rect kCornerResizer{880, 481, 898, 499};

// Bands of the chassis.
inline constexpr double kTopBarBottom = 26.0;
inline constexpr double kBottomBarTop = 477.0;
inline constexpr Rect kCentreModule{312, 30, 590, 458};

// Rotation of the large knobs and trims: -130 degrees at the minimum, +130 at the maximum.
inline constexpr double kKnobAngleMin = -130.0;
inline constexpr double kKnobAngleSpan = 260.0;
}  // namespace artwork::layout
