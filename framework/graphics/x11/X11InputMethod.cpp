// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/x11/X11InputMethod.h"

#include <X11/Xutil.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

#include "framework/graphics/x11/X11Keys.h"

namespace
{
bool CtypeIsUtf8()
{
  // The codeset of the LC_CTYPE now in effect. Both spellings count as UTF-8.
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// While it lives, LC_CTYPE names a UTF-8 locale if the program was still in "C" or "POSIX":
// the user's locale when that is UTF-8, else C.UTF-8. Any other locale is left as it is.
class Utf8CtypeWhileOpening
{
public:
  Utf8CtypeWhileOpening()
  {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // A null answer is treated as the C locale.
    const std::string name = current ? current : "C";
    if (name != "C" && name != "POSIX")
      return;
    mPrevious = name;
    // "" takes the locale from the environment. If that one is not UTF-8, C.UTF-8 is tried.
    for (const char* candidate : {"", "C.UTF-8"})
    {
      if (std::setlocale(LC_CTYPE, candidate) && CtypeIsUtf8())
      {
        mSwitched = true;
        return;
      }
    }
    // Neither candidate is UTF-8, so the previous locale is put back and mSwitched stays false,
    // leaving the destructor nothing to do.
    std::setlocale(LC_CTYPE, mPrevious.c_str());
  }
  ~Utf8CtypeWhileOpening()
  {
    if (mSwitched)
      std::setlocale(LC_CTYPE, mPrevious.c_str());
  }
  Utf8CtypeWhileOpening(const Utf8CtypeWhileOpening&) = delete;
  Utf8CtypeWhileOpening& operator=(const Utf8CtypeWhileOpening&) = delete;

private:
  std::string mPrevious;
  bool mSwitched = false;
};

// The input method XMODIFIERS names ("" leaves the choice to it), else Xlib's built-in one.
XIM OpenMethod(Display* display)
{
  // Without Xlib support for the locale, no method opens and Translate falls back to keysyms.
  if (!XSupportsLocale())
    return nullptr;
  // "" follows XMODIFIERS, and "@im=none" picks Xlib's built-in method when the named one is
  // missing or does not open.
  for (const char* modifiers : {"", "@im=none"})
  {
    if (!XSetLocaleModifiers(modifiers))
      continue;
    if (XIM method = XOpenIM(display, nullptr, nullptr, nullptr))
      return method;
  }
  return nullptr;
}
} // namespace

X11InputMethod::X11InputMethod(Display* display, Window window)
{
  {
    // The locale stays switched until this block closes, which covers opening the method and
    // creating the context, and it is also restored on the early return.
    Utf8CtypeWhileOpening ctype;
    mMethod = OpenMethod(display);
    if (!mMethod)
      return;
    // Lets Xlib clear both handles when the method's server goes away, so they are not used
    // afterwards. The callback holds this, which is why copying is deleted.
    XIMCallback destroyed{reinterpret_cast<XPointer>(this), &X11InputMethod::OnDestroyed};
    XSetIMValues(mMethod, XNDestroyCallback, &destroyed, nullptr);
    // The window draws no preedit or status area of its own.
    for (const long style : {XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone})
    {
      mContext = XCreateIC(mMethod, XNInputStyle, style, XNClientWindow, window, XNFocusWindow, window, nullptr);
      if (mContext)
        break;
    }
  }
  if (!mContext)
  {
    // A method without a context is closed, so IsOpen and the other calls see no input method.
    XCloseIM(mMethod);
    mMethod = nullptr;
    return;
  }
  XSetICFocus(mContext);
}

X11InputMethod::~X11InputMethod()
{
  if (mContext)
    XDestroyIC(mContext);
  if (mMethod)
    XCloseIM(mMethod);
}

void X11InputMethod::OnDestroyed(XIM, XPointer self, XPointer)
{
  auto* input = reinterpret_cast<X11InputMethod*>(self);
  input->mContext = nullptr;
  input->mMethod = nullptr;
}

long X11InputMethod::EventMask() const
{
  long mask = 0;
  // XGetICValues returns null on success. Otherwise the mask is left at 0.
  if (mContext && XGetICValues(mContext, XNFilterEvents, &mask, nullptr) != nullptr)
    mask = 0;
  return mask;
}

// None lets XFilterEvent take the window from the event itself.
bool X11InputMethod::Filter(XEvent& event) { return mContext && XFilterEvent(&event, None); }

void X11InputMethod::SetFocus(bool focused)
{
  if (!mContext)
    return;
  if (focused)
    XSetICFocus(mContext);
  else
    XUnsetICFocus(mContext);
}

std::vector<IKeyPress> X11InputMethod::Translate(XKeyEvent& event)
{
  KeySym keysym = NoSymbol;
  std::string text;
  if (mContext)
  {
    Status status = XLookupNone;
    // Starts with 64 bytes. On overflow, n is the size the text needs, so the buffer is resized
    // and the same event is looked up again. For example, 100 bytes of committed text gives n =
    // 100.
    std::string buffer(64, '\0');
    int n = Xutf8LookupString(mContext, &event, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
    if (status == XBufferOverflow)
    {
      buffer.assign(static_cast<size_t>(n), '\0');
      n = Xutf8LookupString(mContext, &event, buffer.data(), n, &keysym, &status);
    }
    if (status == XLookupChars || status == XLookupBoth)
      text.assign(buffer.data(), static_cast<size_t>(n > 0 ? n : 0));
    // The keysym is only valid for XLookupKeySym and XLookupBoth.
    if (status != XLookupKeySym && status != XLookupBoth)
      keysym = NoSymbol;
  }
  else
  {
    char latin1[32];
    // Without a context, only the keysym is used. The Latin-1 bytes are not passed on, so text
    // stays empty.
    XLookupString(&event, latin1, sizeof(latin1), &keysym, nullptr);
  }
  return KeyPressesFromLookup(keysym, event.state, text);
}
