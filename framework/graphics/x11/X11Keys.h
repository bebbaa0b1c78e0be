#pragma once
// An X key press as the controls see it: the virtual key for keys they handle, else the typed text.

#include "framework/graphics/IMouseMod.h"

// keysym: the X keysym; state: the X modifier mask of the event.
IKeyPress KeyPressFromKeysym(unsigned long keysym, unsigned int state);
