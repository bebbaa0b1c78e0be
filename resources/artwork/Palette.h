// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's colours: a warm light aluminium front with dark inset modules, amber lamps,
// deep teal section titles and a red reduction zone.

#include "resources/artwork/Canvas.h"

namespace artwork::palette
{
// Light front panel.
inline constexpr Color kPanelTop = Rgb(226, 223, 216);
inline constexpr Color kPanelBottom = Rgb(203, 199, 190);
inline constexpr Color kPanelInk = Rgb(36, 38, 42);        // labels on the light panel
inline constexpr Color kPanelInkSoft = Rgb(78, 81, 87);    // scale numbers, position marks
inline constexpr Color kPanelTick = Rgb(70, 73, 79);
inline constexpr Color kPanelGroove = Rgb(160, 155, 146);  // engraved lines, dark side
inline constexpr Color kPanelBevel = Rgb(244, 242, 237);   // engraved lines, lit side
inline constexpr Color kTeal = Rgb(28, 104, 108);          // section titles on the light panel
inline constexpr Color kTealBright = Rgb(86, 178, 176);    // accents on dark

// Dark chassis bars and inset modules.
inline constexpr Color kBarTop = Rgb(44, 47, 52);
inline constexpr Color kBarBottom = Rgb(29, 31, 35);
inline constexpr Color kModuleTop = Rgb(40, 43, 48);
inline constexpr Color kModuleBottom = Rgb(27, 29, 33);
inline constexpr Color kRecess = Rgb(17, 18, 20);
inline constexpr Color kDarkLine = Rgb(62, 66, 73);
inline constexpr Color kDarkInk = Rgb(206, 202, 192);      // labels on dark
inline constexpr Color kDarkInkSoft = Rgb(142, 146, 152);  // secondary labels on dark

// Meter faces.
inline constexpr Color kMeterFaceTop = Rgb(30, 32, 36);
inline constexpr Color kMeterFaceBottom = Rgb(15, 16, 18);
inline constexpr Color kMeterInk = Rgb(234, 228, 212);
inline constexpr Color kMeterRed = Rgb(222, 72, 58);

// Lamps.
inline constexpr Color kAmber = Rgb(255, 176, 58);
inline constexpr Color kAmberCore = Rgb(255, 232, 170);
inline constexpr Color kAmberOff = Rgb(74, 58, 40);

// Knobs.
inline constexpr Color kKnobBlack = Rgb(22, 23, 26);
inline constexpr Color kKnobEdge = Rgb(48, 50, 55);
inline constexpr Color kPointer = Rgb(243, 238, 226);
inline constexpr Color kShadow = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);

// The light grey of the editor's own texts on dark (preset names, slot letters, icons).
inline constexpr Color kEditorGrey = Rgb(183, 183, 183);
}  // namespace artwork::palette
