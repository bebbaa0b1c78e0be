// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse buttons and modifier keys of an event, and a key press.

struct IMouseMod
{
  bool L = false; // left button
  bool R = false; // right button
  bool S = false; // shift
  bool C = false; // control
  bool A = false; // alt
};

// Virtual key codes of the keys the controls handle; other keys arrive as kVK_NONE with their text.
enum EVirtualKey
{
  kVK_NONE = 0,
  kVK_BACK = 8,
  kVK_TAB = 9,
  kVK_RETURN = 13,
  kVK_ESCAPE = 27,
  kVK_SPACE = 32, // carries its text " " too, so typed text keeps its spaces
  kVK_PRIOR = 33, // Page Up
  kVK_NEXT = 34,  // Page Down
  kVK_END = 35,
  kVK_HOME = 36,
  kVK_LEFT = 37,
  kVK_UP = 38,
  kVK_RIGHT = 39,
  kVK_DOWN = 40,
  kVK_DELETE = 46,
};

struct IKeyPress
{
  int VK = kVK_NONE;
  char utf8[8] = {}; // the character typed, UTF-8, empty for keys without text
  bool S = false;
  bool C = false;
  bool A = false;

  IKeyPress() = default;
  IKeyPress(int vk, const char* text = "", bool shift = false, bool ctrl = false, bool alt = false)
    : VK(vk), S(shift), C(ctrl), A(alt)
  {
    for (int i = 0; i < 7 && text && text[i]; ++i)
      utf8[i] = text[i];
  }
};

// Space or Return without Control or Alt: the keys that act on the focused control as a click does.
inline bool IsClickKey(const IKeyPress& key)
{
  return (key.VK == kVK_SPACE || key.VK == kVK_RETURN) && !key.C && !key.A;
}
