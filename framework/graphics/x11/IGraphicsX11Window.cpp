// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/x11/IGraphicsX11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/drawing/CairoCanvas.h"
#include "framework/graphics/x11/X11InputMethod.h"
#include "framework/graphics/x11/XScreenScale.h"
#include "framework/plug/IPlugConstants.h"

namespace
{
// Steady-clock milliseconds, the timebase of nextTimerMs and nextFrameMs, so changes to the wall
// clock do not move the schedule.
double NowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Xlib's default handler ends the process on any protocol error (a window a host destroyed
// under us, for example). Report it and carry on.
int ReportXError(Display* display, XErrorEvent* event)
{
  char text[256];
  XGetErrorText(display, event->error_code, text, sizeof(text));
  std::fprintf(stderr, "graphics: X error ignored: %s (request %d)\n", text, event->request_code);
  return 0;
}

// For a press, state holds the buttons held before the event, so the pressed button is added
// through button. For example, a left press with nothing held gives state 0 and button 1, which
// sets L.
IMouseMod ModFromState(unsigned int state, unsigned int button = 0)
{
  IMouseMod mod;
  mod.L = (state & Button1Mask) != 0 || button == Button1;
  mod.R = (state & Button3Mask) != 0 || button == Button3;
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

// Control+Q and Control+W, whatever the layout's shift level.
bool IsCloseShortcut(XKeyEvent& key)
{
  // With Alt also held, the key goes to the editor instead.
  if ((key.state & ControlMask) == 0 || (key.state & Mod1Mask) != 0)
    return false;
  // Index 0 is the key's unshifted keysym, so Control+Shift+Q still matches XK_q.
  const KeySym unshifted = XLookupKeysym(&key, 0);
  return unshifted == XK_q || unshifted == XK_w;
}
} // namespace

// The state shared by Open, the event handlers, the loop and the destructor.
struct IGraphicsX11Window::Impl
{
  IGraphics* graphics = nullptr;
  Display* display = nullptr;
  int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;
  bool topLevel = true;
  Atom wmDelete = 0;
  std::unique_ptr<X11InputMethod> input;
  bool closeShortcuts = false;
  Cursor hiddenCursor = 0;
  cairo_surface_t* surface = nullptr;
  bool mapped = true; // no frames while unmapped (Hide)
  std::function<void()> timerFunc;
  double timerPeriodMs = kTimerPeriodMs;
  double nextTimerMs = 0.0;
  double nextFrameMs = 0.0;
  float lastX = 0.f; // pointer, points
  float lastY = 0.f;
  // The previous press, for double clicks (X reports none).
  unsigned int lastPressButton = 0;
  Time lastPressTime = 0;
  // Together with lastPressButton 0, which no press matches, these values keep the first press
  // from counting as the second click of a double click.
  int lastPressX = -1000;
  int lastPressY = -1000;
};

std::unique_ptr<IGraphicsX11Window> IGraphicsX11Window::Open(IGraphics& graphics, const char* displayName,
                                                             unsigned long parentWindow, const char* title,
                                                             std::string& error)
{
  auto impl = std::make_unique<Impl>();
  impl->graphics = &graphics;
  impl->display = XOpenDisplay(displayName);
  if (!impl->display)
  {
    error = std::string("cannot open the X display ") + (displayName ? displayName : (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY not set)"));
    return nullptr;
  }
  // Installed as soon as the display is open. Every later failure return and the destructor put
  // the previous handler back.
  impl->previousErrorHandler = XSetErrorHandler(ReportXError);
  Display* display = impl->display;
  const int screen = DefaultScreen(display);

  // Without a resource manager string, the context's screen scale stays as it was.
  if (const char* resources = XResourceManagerString(display))
    graphics.SetScreenScale(ScreenScaleFromXResources(resources));

  Window parent = parentWindow ? static_cast<Window>(parentWindow) : RootWindow(display, screen);
  XWindowAttributes parentAttributes;
  // For a missing window the call returns 0 and the BadWindow error goes to ReportXError instead
  // of ending the process.
  if (parentWindow && !XGetWindowAttributes(display, parent, &parentAttributes))
  {
    error = "the parent window " + std::to_string(parentWindow) + " does not exist";
    XSetErrorHandler(impl->previousErrorHandler);
    XCloseDisplay(display);
    return nullptr;
  }
  impl->topLevel = parentWindow == 0;
  // At least 1 pixel each way, because X rejects windows with a zero dimension.
  const unsigned int w = static_cast<unsigned int>(std::max(1, graphics.WindowWidth()));
  const unsigned int h = static_cast<unsigned int>(std::max(1, graphics.WindowHeight()));
  const Window window = XCreateSimpleWindow(display, parent, 0, 0, w, h, 0, BlackPixel(display, screen),
                                            BlackPixel(display, screen));
  // Created before XSelectInput, because the input method's own event mask is added to the
  // window's.
  impl->input = std::make_unique<X11InputMethod>(display, window);
  XSelectInput(display, window,
               ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                 StructureNotifyMask | LeaveWindowMask | FocusChangeMask | impl->input->EventMask());
  if (impl->topLevel)
  {
    XStoreName(display, window, title ? title : "");
    // With WM_DELETE_WINDOW, the window manager's close button sends a ClientMessage, which
    // HandleEvent turns into mOpen = false, instead of the connection being killed.
    impl->wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &impl->wmDelete, 1);
  }
  // A blank cursor for knob drags.
  char empty[1] = {0};
  // A 1x1 bitmap of zero bits used as both image and mask, so the cursor shows no pixel.
  const Pixmap blank = XCreateBitmapFromData(display, window, empty, 1, 1);
  XColor black{};
  impl->hiddenCursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);

  impl->surface = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), static_cast<int>(w),
                                            static_cast<int>(h));
  XMapWindow(display, window);
  XFlush(display);

  std::unique_ptr<IGraphicsX11Window> result(new IGraphicsX11Window(std::move(impl)));
  result->mWindow = window;
  result->OnGraphicsResized(static_cast<int>(w), static_cast<int>(h)); // size hints
  IGraphicsX11Window* self = result.get();
  // The lambdas hold a raw pointer to the window. The destructor clears both functions before the
  // window goes away.
  graphics.SetWindowResizeFunction([self](int pw, int ph) { self->OnGraphicsResized(pw, ph); });
  graphics.SetCursorHideFunction([self](bool hide) {
    if (hide)
      XDefineCursor(self->mImpl->display, self->mWindow, self->mImpl->hiddenCursor);
    else
      XUndefineCursor(self->mImpl->display, self->mWindow);
  });
  // So the first frame draws the whole editor.
  graphics.SetAllControlsDirty();
  return result;
}

IGraphicsX11Window::IGraphicsX11Window(std::unique_ptr<Impl> impl) : mImpl(std::move(impl))
{
  // The first frame is due at once. The timer is scheduled later, by SetTimerFunction.
  mImpl->nextTimerMs = mImpl->nextFrameMs = NowMs();
}

IGraphicsX11Window::~IGraphicsX11Window()
{
  // Done first, so the context cannot call into a window that is being torn down.
  mImpl->graphics->SetWindowResizeFunction(nullptr);
  mImpl->graphics->SetCursorHideFunction(nullptr);
  cairo_surface_destroy(mImpl->surface);
  mImpl->input.reset();
  if (mOpen)
    XDestroyWindow(mImpl->display, mWindow);
  XFreeCursor(mImpl->display, mImpl->hiddenCursor);
  // Every request reaches the server (and any error our handler) before the host's handler returns.
  XSync(mImpl->display, False);
  XSetErrorHandler(mImpl->previousErrorHandler);
  XCloseDisplay(mImpl->display);
}

float IGraphicsX11Window::GetScreenScale() const { return mImpl->graphics->GetScreenScale(); }

void IGraphicsX11Window::SetCloseShortcuts(bool enabled) { mImpl->closeShortcuts = enabled; }

bool IGraphicsX11Window::HasInputMethod() const { return mImpl->input->IsOpen(); }

int IGraphicsX11Window::ConnectionFd() const { return ConnectionNumber(mImpl->display); }

void IGraphicsX11Window::Show()
{
  if (!mOpen)
    return;
  XMapWindow(mImpl->display, mWindow);
  XFlush(mImpl->display);
  mImpl->mapped = true;
}

// The controls that change meanwhile stay dirty: the first frame after Show draws them.
void IGraphicsX11Window::Hide()
{
  if (!mOpen)
    return;
  XUnmapWindow(mImpl->display, mWindow);
  XFlush(mImpl->display);
  mImpl->mapped = false;
}

void IGraphicsX11Window::SetTimerFunction(std::function<void()> func, int periodMs)
{
  mImpl->timerFunc = std::move(func);
  // A period of zero or less falls back to kTimerPeriodMs.
  mImpl->timerPeriodMs = periodMs > 0 ? periodMs : kTimerPeriodMs;
  // The first tick comes one period from now, not immediately.
  mImpl->nextTimerMs = NowMs() + mImpl->timerPeriodMs;
}

void IGraphicsX11Window::OnGraphicsResized(int pixelWidth, int pixelHeight)
{
  Display* display = mImpl->display;
  if (mImpl->topLevel)
  {
    // The editor sets its own size (corner resizer); the window manager is asked to keep it.
    XSizeHints hints{};
    // Equal minimum and maximum sizes keep the window manager from resizing. For example, 800x600
    // sets both limits to 800x600.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = pixelWidth;
    hints.min_height = hints.max_height = pixelHeight;
    XSetWMNormalHints(display, mWindow, &hints);
  }
  XResizeWindow(display, mWindow, static_cast<unsigned int>(pixelWidth), static_cast<unsigned int>(pixelHeight));
  // An Xlib surface does not follow its window's size and must be told.
  cairo_xlib_surface_set_size(mImpl->surface, pixelWidth, pixelHeight);
  XFlush(display);
  if (mResizeFunc)
    mResizeFunc(pixelWidth, pixelHeight);
}

// Copies a rectangle, in window pixels, from the canvas surface placed at the origin. SOURCE
// replaces the window's pixels instead of blending over them.
void IGraphicsX11Window::Blit(int x, int y, int w, int h)
{
  cairo_t* cr = cairo_create(mImpl->surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, mImpl->graphics->GetCanvas().Surface(), 0, 0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mImpl->surface);
}

void IGraphicsX11Window::DrawFrameIfDue(double nowMs)
{
  if (!mImpl->mapped || nowMs < mImpl->nextFrameMs)
    return;
  // For example, at 60 FPS the period is 16.67 ms.
  const double period = 1000.0 / mImpl->graphics->FPS();
  // Normally advances by exactly one period to keep the cadence, but never falls more than one
  // period behind. For example, with next at 1000 and now at 1005, next becomes 1016.67. After a
  // stall to now = 2000, next becomes 1983.33, so there is one catch-up frame and no burst.
  mImpl->nextFrameMs = std::max(mImpl->nextFrameMs + period, nowMs - period);
  const float s = mImpl->graphics->GetTotalScale();
  for (const IRECT& r : mImpl->graphics->Frame())
  {
    // Frame gives rectangles in points. They are scaled to pixels and grown outward to whole
    // pixels, so a left edge of 10.3 at scale 2 becomes pixel 20.
    const IRECT px = r.GetScaled(s).GetOutsidePixelAligned();
    Blit(static_cast<int>(px.L), static_cast<int>(px.T), static_cast<int>(px.W()), static_cast<int>(px.H()));
  }
  XFlush(mImpl->display);
}

void IGraphicsX11Window::HandleEvent(void* ev)
{
  XEvent& event = *static_cast<XEvent*>(ev);
  IGraphics& g = *mImpl->graphics;
  // Divides X's pixel coordinates into the context's points.
  const float s = g.GetTotalScale();
  switch (event.type)
  {
    case Expose:
      Blit(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
      break;
    case ButtonPress:
    {
      const auto& b = event.xbutton;
      const float x = static_cast<float>(b.x) / s;
      const float y = static_cast<float>(b.y) / s;
      mImpl->lastX = x;
      mImpl->lastY = y;
      // X reports the wheel as presses of buttons 4 and 5. Their releases are ignored, because
      // ButtonRelease passes on only buttons 1 and 3.
      if (b.button == Button4 || b.button == Button5)
      {
        g.OnMouseWheel(x, y, ModFromState(b.state), b.button == Button4 ? 1.f : -1.f);
        break;
      }
      if (b.button != Button1 && b.button != Button3)
        break;
      // A double click needs the same button, less than kDoubleClickMs of server time since the
      // last press, and at most kDoubleClickDistance pixels of movement along each axis.
      const bool dbl = b.button == mImpl->lastPressButton && b.time - mImpl->lastPressTime < kDoubleClickMs &&
                       std::abs(b.x - mImpl->lastPressX) <= kDoubleClickDistance &&
                       std::abs(b.y - mImpl->lastPressY) <= kDoubleClickDistance;
      if (dbl)
      {
        // Cleared, so a third quick click starts a new pair instead of making another double
        // click.
        mImpl->lastPressButton = 0;
        g.OnMouseDblClick(x, y, ModFromState(b.state, b.button));
      }
      else
      {
        mImpl->lastPressButton = b.button;
        mImpl->lastPressTime = b.time;
        mImpl->lastPressX = b.x;
        mImpl->lastPressY = b.y;
        g.OnMouseDown(x, y, ModFromState(b.state, b.button));
      }
      break;
    }
    case ButtonRelease:
    {
      const auto& b = event.xbutton;
      if (b.button == Button1 || b.button == Button3)
        g.OnMouseUp(static_cast<float>(b.x) / s, static_cast<float>(b.y) / s, ModFromState(b.state, b.button));
      break;
    }
    case MotionNotify:
    {
      // Only the latest of consecutive moves matters (never skipping past a press or release).
      XEvent next;
      // While the next queued event is a motion on this window, it replaces event. A press or
      // release in between stops the loop.
      while (XPending(mImpl->display) > 0 && XPeekEvent(mImpl->display, &next) &&
             next.type == MotionNotify && next.xmotion.window == mWindow)
        XNextEvent(mImpl->display, &event);
      const auto& m = event.xmotion;
      const float x = static_cast<float>(m.x) / s;
      const float y = static_cast<float>(m.y) / s;
      // Measured from the last recorded position, which a press also sets, so the first drag delta
      // starts at the press point.
      const float dX = x - mImpl->lastX;
      const float dY = y - mImpl->lastY;
      mImpl->lastX = x;
      mImpl->lastY = y;
      if (m.state & (Button1Mask | Button3Mask))
        g.OnMouseDrag(x, y, dX, dY, ModFromState(m.state));
      else
        g.OnMouseOver(x, y, ModFromState(m.state));
      break;
    }
    case LeaveNotify:
      g.OnMouseOut();
      break;
    case KeyPress:
      // Checked before the input method sees the key, so the shortcut never types text.
      if (mImpl->closeShortcuts && IsCloseShortcut(event.xkey))
      {
        Quit();
        break;
      }
      for (const IKeyPress& key : mImpl->input->Translate(event.xkey))
        g.OnKeyDown(mImpl->lastX, mImpl->lastY, key);
      break;
    case FocusIn:
    case FocusOut:
      mImpl->input->SetFocus(event.type == FocusIn);
      break;
    case MappingNotify:
      // A changed keyboard map (setxkbmap, xmodmap): later key presses are read with it.
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    case ClientMessage:
      // The window manager's protocol message names the protocol's atom in l[0].
      if (static_cast<Atom>(event.xclient.data.l[0]) == mImpl->wmDelete)
        mOpen = false;
      break;
    case DestroyNotify:
      // Selected through StructureNotifyMask. This arrives when the window is destroyed, for
      // example along with a host's parent window.
      if (event.xdestroywindow.window == mWindow)
        mOpen = false;
      break;
    default:
      break;
  }
}

// XPending sends the buffered requests and reads what the socket holds without blocking; the
// loop ends with Xlib's queue empty. A closed window's events are read and dropped, so a host's
// loop does not find the descriptor readable again and again.
void IGraphicsX11Window::HandlePendingEvents()
{
  Display* display = mImpl->display;
  while (XPending(display) > 0)
  {
    XEvent event;
    XNextEvent(display, &event);
    // The input method sees each event first and may take it. Once the window is closed, events
    // are read and dropped.
    if (mOpen && !mImpl->input->Filter(event))
      HandleEvent(&event);
  }
}

bool IGraphicsX11Window::Step()
{
  HandlePendingEvents();
  if (!mOpen || mQuit)
    return false;
  const double now = NowMs();
  if (mImpl->timerFunc && now >= mImpl->nextTimerMs)
  {
    // A late tick is not replayed. For example, with next at 1000, a period of 20 and now at 1005,
    // next becomes 1020. With now at 1100, next becomes 1100, so one more tick runs on the next
    // Step and then 1120.
    mImpl->nextTimerMs = std::max(mImpl->nextTimerMs + mImpl->timerPeriodMs, now);
    mImpl->timerFunc();
  }
  DrawFrameIfDue(now);
  // Replies to the frame's requests (cairo's) bring the events that came meanwhile into Xlib's
  // queue, where the descriptor no longer shows them: they are handled now, not on the next tick.
  HandlePendingEvents();
  return mOpen && !mQuit;
}

double IGraphicsX11Window::NextWakeMs() const
{
  // The earlier of the timer and frame deadlines, or the frame deadline alone when no timer is
  // set.
  return mImpl->timerFunc ? std::min(mImpl->nextTimerMs, mImpl->nextFrameMs) : mImpl->nextFrameMs;
}

void IGraphicsX11Window::Run()
{
  while (Step())
  {
    const double waitMs = NextWakeMs() - NowMs();
    // Events already in Xlib's queue do not make the descriptor readable, so poll would sleep past
    // them. The wait is rounded up, so 3.2 ms becomes 4 ms and the loop neither wakes early nor
    // spins on a zero timeout.
    if (waitMs > 0.0 && XPending(mImpl->display) == 0)
    {
      pollfd fd{ConnectionNumber(mImpl->display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::ceil(waitMs)));
    }
  }
}
