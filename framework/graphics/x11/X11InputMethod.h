// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text a window's key presses type, through an X input method, so that every keyboard
// layout's characters, dead keys and compose sequences type as in other desktop programs: the
// input method the user's XMODIFIERS names when it answers, else Xlib's built-in one, which
// composes from the locale's Compose file. When neither opens, the text comes from each key's
// keysym alone (X11Keys).
//
// Xlib opens an input method in the locale that LC_CTYPE names at that moment, and the "C"
// locale, a program's until it chooses one, types ASCII only. For a program still in "C" or
// "POSIX", LC_CTYPE is switched for the opening alone (to the user's locale when that is UTF-8,
// else to C.UTF-8) and put back before the constructor returns; a program or plug-in host that
// chose its own locale keeps it untouched.
//
// One thread: the window's.

#include <X11/Xlib.h>

#include <vector>

#include "framework/graphics/IMouseMod.h"

class X11InputMethod
{
public:
  // For the window, on its display (both outlive this object).
  X11InputMethod(Display* display, Window window);
  ~X11InputMethod();
  X11InputMethod(const X11InputMethod&) = delete;
  X11InputMethod& operator=(const X11InputMethod&) = delete;

  // Whether an input method serves the window.
  bool IsOpen() const { return mContext != nullptr; }
  // Events the input method needs the window to select, besides the window's own.
  long EventMask() const;
  // True when the input method took the event (a dead key, a step of a compose sequence) and the
  // window must ignore it. Called for every event before the window handles it.
  bool Filter(XEvent& event);
  // The window gained or lost the keyboard focus.
  void SetFocus(bool focused);
  // The key presses one KeyPress event makes: a virtual key, one press per typed character, or
  // a press without text for a key that types nothing.
  std::vector<IKeyPress> Translate(XKeyEvent& event);

private:
  // The input method went away (its server stopped): Xlib has closed it and its context.
  static void OnDestroyed(XIM method, XPointer self, XPointer);

  XIM mMethod = nullptr;
  XIC mContext = nullptr;
};
