// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/x11/X11Keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <string>

#include "framework/text/Utf8.h"

namespace
{
// Keypad Enter and the keypad navigation keys map to the same virtual keys as their main-block
// twins; any other keysym gives kVK_NONE, which sends the caller on to text.
int VirtualKey(unsigned long keysym)
{
  switch (keysym)
  {
    case XK_Return:
    case XK_KP_Enter: return kVK_RETURN;
    case XK_Escape: return kVK_ESCAPE;
    case XK_BackSpace: return kVK_BACK;
    case XK_Delete:
    case XK_KP_Delete: return kVK_DELETE;
    case XK_Tab:
    case XK_ISO_Left_Tab: return kVK_TAB; // Shift+Tab gives ISO_Left_Tab in most layouts
    case XK_space: return kVK_SPACE;
    case XK_Prior:
    case XK_KP_Prior: return kVK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return kVK_NEXT;
    case XK_Left:
    case XK_KP_Left: return kVK_LEFT;
    case XK_Right:
    case XK_KP_Right: return kVK_RIGHT;
    case XK_Up:
    case XK_KP_Up: return kVK_UP;
    case XK_Down:
    case XK_KP_Down: return kVK_DOWN;
    case XK_Home:
    case XK_KP_Home: return kVK_HOME;
    case XK_End:
    case XK_KP_End: return kVK_END;
    default: return kVK_NONE;
  }
}
} // namespace

IKeyPress KeyPressFromKeysym(unsigned long keysym, unsigned int state)
{
  // The modifier flags come straight from the event's state mask (Shift, Control, Mod1), and the
  // text starts empty.
  IKeyPress key(VirtualKey(keysym), "", (state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
  // Space goes on past here, so it keeps kVK_SPACE and also gets " " as text, since its keysym
  // 0x20 lies in the Latin-1 range below.
  if (key.VK != kVK_NONE && key.VK != kVK_SPACE)
    return key;
  // Latin-1 keysyms are their code points; Unicode keysyms carry theirs below 0x01000000.
  unsigned long cp = 0;
  // For example, XK_a (0x61) gives code point 0x61, a keysym 0x010020AC gives 0x20AC, and XK_KP_7
  // gives '7'.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    cp = keysym;
  else if ((keysym & 0xFF000000UL) == 0x01000000UL)
    cp = keysym & 0x00FFFFFFUL;
  else if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    cp = '0' + (keysym - XK_KP_0);
  else if (keysym == XK_KP_Decimal)
    cp = '.';
  else if (keysym == XK_KP_Subtract)
    cp = '-';
  // Control characters are keys, not text.
  std::string text;
  // A keysym matched by no branch leaves cp at 0, so text stays empty; DEL is excluded too, and
  // text is copied only when AppendUtf8 succeeds.
  if (cp >= 0x20 && cp != 0x7F && AppendUtf8(static_cast<char32_t>(cp), text))
    text.copy(key.utf8, text.size());
  return key;
}

std::vector<IKeyPress> KeyPressesFromLookup(unsigned long keysym, unsigned int state, std::string_view text)
{
  // The keysym press also supplies the modifier flags that every text press below repeats.
  const IKeyPress fromKeysym = KeyPressFromKeysym(keysym, state);
  // Control turns letters into control characters; shortcuts want the letter.
  if (fromKeysym.VK != kVK_NONE || (state & ControlMask) != 0)
    return {fromKeysym};
  std::vector<IKeyPress> presses;
  const std::string typed = SanitizeUtf8(text);
  for (size_t pos = 0; pos < typed.size();)
  {
    const size_t next = NextCharBoundary(typed, pos);
    const std::string character = typed.substr(pos, next - pos);
    pos = next;
    const auto first = static_cast<unsigned char>(character[0]);
    // A multibyte UTF-8 character's first byte is at least 0x80, so this drops only single-byte
    // control characters.
    if (first < 0x20 || first == 0x7F)
      continue;
    presses.emplace_back(kVK_NONE, character.c_str(), fromKeysym.S, fromKeysym.C, fromKeysym.A);
  }
  // When the text was empty or held only control characters, the keysym's own press stands, so the
  // event still yields one press.
  if (presses.empty())
    presses.push_back(fromKeysym);
  return presses;
}
