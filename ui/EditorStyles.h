// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's text and vector styles, its keyboard focus ring, its version text and its redraw
// rate (its size is the editor geometry's).

#include <string>

#include "framework/graphics/IText.h"
#include "framework/graphics/IVStyle.h"
#include "ui/ControlTable.h"
#include "ui/EditorGeometry.h"

using geometry::kEditorHeight;
using geometry::kEditorWidth;
inline constexpr int kEditorFps = 60;

// The text style a table row names (ETextStyle::kFrameworkDefault is the framework's default text).
IText TextStyle(ETextStyle style);
// The vector style a table row names.
IVStyle VStyle(EVStyle style);

// The keyboard focus ring: the teal of the artwork's section labels ("SIDECHAIN", "AUTO RELEASE"),
// a line of 2 points 2 points outside the focused control.
inline constexpr IColor kFocusRingColor{255, 60, 140, 140};
inline constexpr float kFocusRingThickness = 2.f;
inline constexpr float kFocusRingGap = 2.f;

// "v1.3.8 x86-64 AAX": the plug-in version (major in the upper 16 bits of vendorVersion, then minor
// and patch a byte each), the architecture and the plug-in format of the host layer in use; at most
// 100 characters.
std::string VersionText(int vendorVersion, const char* formatText);
