// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plug-in's editor inside a CLAP host (the gui extension): an X11 window embedded in the
// host's parent window, sized by the host within the editor's aspect and scale limits, and run
// from the host's main-thread loop. Its timer (timer-support, required) gives the plug-in's 20 ms
// user-interface tick (host changes to the controls, the plug-in's idle work), then the window's
// pending X events and a frame when one is due. When the host offers posix-fd-support it also
// watches the window's X connection and the events are handled as they come (on_fd); without it
// they wait for the next tick. No thread of its own.
//
// Main thread only (the host's), as the gui, timer-support and posix-fd-support extensions are.

#include <cstdint>
#include <memory>

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>

#include "framework/clap/CLAPPosixFdSupport.h"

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
  // Opens the window inside the host's window (an X11 window id), mapped, and gives its X
  // connection to the host's loop to watch.
  bool SetParent(const clap_window_t& window);
  // Maps and unmaps the window; hidden, it draws no frames.
  bool Show();
  bool Hide();

  void OnTimer(clap_id timerId);
  // The window's X connection is ready.
  void OnFd(int fd, clap_posix_fd_flags_t flags);

private:
  CLAPEditor(IPlugAPIBase& plug, const clap_host_t* host, IGEditorDelegate& editor);
  void OnWindowResized(int pixelWidth, int pixelHeight);
  void StepWindow();
  void CloseWindow();

  IPlugAPIBase& mPlug;
  const clap_host_t* mHost;
  IGEditorDelegate& mEditor;
  const clap_host_timer_support_t* mTimers = nullptr;
  const clap_host_gui_t* mHostGui = nullptr;
  const clap_host_posix_fd_support_t* mHostFds = nullptr; // null: the host watches no descriptor
  IGraphics* mGraphics = nullptr;
  std::unique_ptr<IGraphicsX11Window> mWindow;
  clap_id mTimerId = CLAP_INVALID_ID;
  int mWatchedFd = -1; // the window's X connection, registered with the host
  bool mHostSizing = false; // within SetSize: the host knows the size it asked for
};
