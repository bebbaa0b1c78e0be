// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values shared by the graphics context and its controls.

// A control bound to no parameter.
inline constexpr int kNoParameter = -1;
// A control attached without a tag.
inline constexpr int kNoTag = -1;
// All of a control's values (for calls that take a value index).
inline constexpr int kNoValIdx = -1;

// Length of the click animations (splash, button flash), in milliseconds.
inline constexpr double kDefaultAnimationDurationMs = 100.0;
// Redraw rate a context runs at unless asked for another.
inline constexpr int kDefaultFps = 60;
// A knob's full range takes this many times its own height of pointer travel.
inline constexpr double kDefaultGearing = 4.0;
// Fine control (shift or control held) multiplies the gearing by this.
inline constexpr double kFineGearingFactor = 10.0;
// The draw scales the corner resizer may reach.
inline constexpr float kDefaultMinDrawScale = 0.5f;
inline constexpr float kDefaultMaxDrawScale = 4.0f;
// Two presses closer than this in time and distance make a double click (X11 reports none).
inline constexpr double kDoubleClickMs = 400.0;
inline constexpr float kDoubleClickDistance = 4.0f;
// The focus ring's line is at least this many device pixels wide, whatever the scale.
inline constexpr float kMinFocusRingPixels = 1.5f;
// Screen density that counts as screen scale 1.
inline constexpr double kBaseDpi = 96.0;
