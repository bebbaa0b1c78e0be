// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values shared by every layer of the framework.

// Who caused a parameter change.
enum EParamSource
{
  kReset,
  kHost,
  kPresetRecall,
  kUI,
  kDelegate,
  kUnknown,
};

// The user-interface timer's period.
constexpr int kTimerPeriodMs = 20;

// Marker for a value left unset when a preset is made from named values.
constexpr double kPresetUnsetMarker = 9.999e-8;

// A preset slot's name buffer holds at most this many characters.
constexpr int kMaxPresetNameLen = 255;

// No preset slot: the current values were not recalled from a slot the plug-in knows of.
constexpr int kNoPresetIdx = -1;
