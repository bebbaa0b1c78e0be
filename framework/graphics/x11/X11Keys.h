// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An X key press as the controls see it: the virtual key for keys they handle, else the typed text
// (Space is both: a key for the focused control and a space in a text entry).

#include <string_view>
#include <vector>

#include "framework/graphics/IMouseMod.h"

// keysym: the X keysym; state: the X modifier mask of the event.
IKeyPress KeyPressFromKeysym(unsigned long keysym, unsigned int state);

// The presses of one key event whose input method gave keysym and the UTF-8 text it typed (empty
// for none): a virtual key or a key with Control held as its keysym says; else one press per
// typed character; else the keysym's own press.
std::vector<IKeyPress> KeyPressesFromLookup(unsigned long keysym, unsigned int state, std::string_view text);
