#pragma once
// The plug-in's editor inside a CLAP host (the gui extension): an X11 window embedded in the
// host's parent window, sized by the host within the editor's aspect and scale limits, and run
// from the host's timer (timer-support): each tick is the plug-in's 20 ms user-interface tick
// (host changes to the controls, the plug-in's idle work), then the window's pending X events and
// a frame when one is due. No thread of its own.
//
// The headers in use have no posix-fd-support, so the X connection is not watched by the host:
// its events are read on every timer tick instead (never blocking).
//
// Main thread only (the host's), as the gui and timer-support extensions are.

#include <cstdint>
#include <memory>

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

class IGEditorDelegate;
class IGraphics;
class IGraphicsX11Window;
class IPlugAPIBase;

class CLAPEditor
{
public:
  // The plug-in's installed editor, or null when it has none.
  static std::unique_ptr<CLAPEditor> Make(IPlugAPIBase& plug, const clap_host_t* host);
  ~CLAPEditor();
  CLAPEditor(const CLAPEditor&) = delete;
  CLAPEditor& operator=(const CLAPEditor&) = delete;

  // Only an embedded X11 window.
  static bool IsApiSupported(const char* api, bool isFloating);
  // Opens the editor (its controls, no window yet) and registers the timer; false for another
  // api, a floating window or a host without timers. An open editor is closed first.
  bool Create(const char* api, bool isFloating);
  void Destroy();
  bool IsCreated() const { return mGraphics != nullptr; }

  // Sizes in physical pixels. The editor keeps its aspect; its draw scale stays within the
  // context's limits.
  bool GetSize(uint32_t& width, uint32_t& height) const;
  bool GetResizeHints(clap_gui_resize_hints_t& hints) const;
  bool AdjustSize(uint32_t& width, uint32_t& height) const;
  bool SetSize(uint32_t width, uint32_t height);
  // Opens the window inside the host's window (an X11 window id).
  bool SetParent(const clap_window_t& window);
  // Hidden, the editor draws no frames; the host hides the parent window that holds it.
  bool Show();
  bool Hide();

  void OnTimer(clap_id timerId);

private:
  CLAPEditor(IPlugAPIBase& plug, const clap_host_t* host, IGEditorDelegate& editor);
  void OnWindowResized(int pixelWidth, int pixelHeight);

  IPlugAPIBase& mPlug;
  const clap_host_t* mHost;
  IGEditorDelegate& mEditor;
  const clap_host_timer_support_t* mTimers = nullptr;
  const clap_host_gui_t* mHostGui = nullptr;
  IGraphics* mGraphics = nullptr;
  std::unique_ptr<IGraphicsX11Window> mWindow;
  clap_id mTimerId = CLAP_INVALID_ID;
  bool mShown = false;
  bool mHostSizing = false; // within SetSize: the host knows the size it asked for
};
