// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in demo: four bars of drum-like hits and a bass line at 120 BPM, stereo,
// 48 kHz, 8 seconds, the same to the bit on every run.

#include "hosts/cli/AudioBuffer.h"

AudioBuffer MakeDemoSignal();
