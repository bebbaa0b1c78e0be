// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An X11 window (Xlib) that shows a graphics context and feeds it the pointer and keyboard: a
// top-level window, or a child of a host's window given by its id. Its event loop carries the
// user-interface timer (20 ms unless set) and the context's redraw rate; only the rectangles a
// frame redrew are copied to the screen. The screen scale comes from the X resource Xft.dpi.
// Typed text comes through an X input method (X11InputMethod), so dead keys and compose work.
//
// Xlib's error handler is process-wide: the window installs its own while it is open and puts
// back the one it found (a host's) when it is destroyed.
//
// A host's run loop drives an embedded window without a thread of its own: it watches
// ConnectionFd and calls Step when it is readable, and calls Step from its timer for the ticks and
// frames; after Step no event waits in Xlib's queue, so a readable descriptor is the only sign of
// new ones.
//
// One thread: the one that opened the window runs Step or Run. The window refers to its context:
// destroy the window before the editor closes. A program showing a plug-in's editor:
//
//   IGraphics* g = GetGraphicsEditor(plug)->OpenEditor();
//   auto window = IGraphicsX11Window::Open(*g, nullptr, 0, "Tidelark", error);
//   window->SetTimerFunction([&] { plug.OnTimerTick(); }, kTimerPeriodMs);
//   window->Run();
//   window.reset();
//   GetGraphicsEditor(plug)->CloseEditor();

#include <functional>
#include <memory>
#include <string>

class IGraphics;

class IGraphicsX11Window
{
public:
  // Opens the display (null: $DISPLAY) and a window of the context's pixel size, titled title,
  // inside parentWindow (0: a top-level window). Null, with the reason in error, on failure.
  static std::unique_ptr<IGraphicsX11Window> Open(IGraphics& graphics, const char* displayName,
                                                  unsigned long parentWindow, const char* title, std::string& error);
  ~IGraphicsX11Window();
  IGraphicsX11Window(const IGraphicsX11Window&) = delete;
  IGraphicsX11Window& operator=(const IGraphicsX11Window&) = delete;

  // Told of the window's new pixel size whenever the context resizes it (a host that embeds the
  // window resizes its own to match).
  void SetResizeFunction(std::function<void(int pixelWidth, int pixelHeight)> func) { mResizeFunc = std::move(func); }
  // Called every periodMs from the loop (the plug-in's timer tick).
  void SetTimerFunction(std::function<void()> func, int periodMs);
  // Handles the pending events and runs the timer and a frame when they are due (no frame while
  // hidden); never blocks. Returns with Xlib's event queue empty. False once the window was closed
  // (by the user, or its parent went away); the events that still come are then read and dropped.
  bool Step();
  // Steps until the window closes or Quit is called, sleeping between events and frames.
  void Run();
  void Quit() { mQuit = true; }
  // Control+Q and Control+W close the window (Quit), as in desktop programs. For a program's own
  // top-level window only: a host closes the editors it embeds itself.
  void SetCloseShortcuts(bool enabled);
  // Whether an X input method turns the key presses into text (else each key's keysym does).
  bool HasInputMethod() const;
  bool IsOpen() const { return mOpen && !mQuit; }

  // The X connection's file descriptor, readable when events arrive, for a host's loop to watch.
  // Valid while the window exists.
  int ConnectionFd() const;
  // Maps and unmaps the window (Open maps it).
  void Show();
  void Hide();

  unsigned long WindowId() const { return mWindow; }
  float GetScreenScale() const;

private:
  struct Impl;
  explicit IGraphicsX11Window(std::unique_ptr<Impl> impl);
  void HandleEvent(void* event);
  void HandlePendingEvents();
  void Blit(int x, int y, int w, int h);
  void DrawFrameIfDue(double nowMs);
  void OnGraphicsResized(int pixelWidth, int pixelHeight);
  double NextWakeMs() const;

  std::unique_ptr<Impl> mImpl;
  std::function<void(int, int)> mResizeFunc;
  unsigned long mWindow = 0;
  bool mOpen = true;
  bool mQuit = false;
};
