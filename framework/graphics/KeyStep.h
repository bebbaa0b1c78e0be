// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a key steps a parameter's value: the arrows by one wheel notch of the control's travel (a
// tenth of that with Shift), Page Up and Page Down by ten notches. The travel is the normalized
// range, so a parameter with an exponential shape steps by equal ratios, as a knob turns. The new
// value lands on a multiple of the parameter's step (the values its display shows exactly), and a
// step too small to reach the next such value moves by one whole step instead, so every press
// that can change the value changes it: a switch or a short list moves one entry per press.

class IParam;
struct IKeyPress;

// How far one press moves, in normalized travel.
enum class EKeyStep { kFine, kNormal, kCoarse };

struct IKeyStepRequest
{
  int direction = 0; // +1 (Up, Right, Page Up), -1 (Down, Left, Page Down), 0: not a stepping key
  EKeyStep size = EKeyStep::kNormal;
};

// The step a key asks for: Up and Right increase as dragging up does, Down and Left decrease;
// Shift makes the arrows fine; Page Up and Page Down are coarse. Keys held with Control or Alt
// step nothing (they belong to the host's shortcuts).
IKeyStepRequest KeyStepRequest(const IKeyPress& key);

// The normalized value one step from normalized (the control's value for the parameter); the same
// value at either end of the range.
double StepNormalizedValue(const IParam& param, double normalized, const IKeyStepRequest& step);
