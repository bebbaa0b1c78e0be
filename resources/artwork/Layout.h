// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The artwork's own geometry, in points at scale 1 (left, top, right, bottom): the chassis' bands
// and the centre module. Where the controls sit is the editor geometry's (ui/EditorGeometry.h);
// the artwork draws its frames, scales and labels around those rectangles, taken with At().

#include "ui/EditorGeometry.h"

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
};

// A control's rectangle from the editor geometry.
constexpr Rect At(const geometry::Rect& r) { return {r.l, r.t, r.r, r.b}; }

inline constexpr double kEditorWidth = geometry::kEditorWidth;
inline constexpr double kEditorHeight = geometry::kEditorHeight;

// The strips' printed decorations (titles, engraved rules) that belong to no control: the right
// strip's lie this far right of the left strip's.
inline constexpr double kRightStripOffset = 588.0;

// Bands of the chassis.
inline constexpr double kTopBarBottom = 26.0;
inline constexpr double kBottomBarTop = 477.0;
inline constexpr Rect kCentreModule{312, 30, 590, 458};
}  // namespace artwork::layout
