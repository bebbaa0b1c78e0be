// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/clap/CLAPEditor.h"

#include <cstring>
#include <string>

#include "framework/graphics/EditorWindowSize.h"
#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/x11/IGraphicsX11Window.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugConstants.h"

std::unique_ptr<CLAPEditor> CLAPEditor::Make(IPlugAPIBase& plug, const clap_host_t* host)
{
  IGEditorDelegate* editor = GetGraphicsEditor(plug);
  if (!editor || !editor->HasEditor())
    return nullptr;
  return std::unique_ptr<CLAPEditor>(new CLAPEditor(plug, host, *editor));
}

CLAPEditor::CLAPEditor(IPlugAPIBase& plug, const clap_host_t* host, IGEditorDelegate& editor)
  : mPlug(plug)
  , mHost(host)
  , mEditor(editor)
{
  if (mHost->get_extension)
  {
    mTimers = static_cast<const clap_host_timer_support_t*>(mHost->get_extension(mHost, CLAP_EXT_TIMER_SUPPORT));
    mHostGui = static_cast<const clap_host_gui_t*>(mHost->get_extension(mHost, CLAP_EXT_GUI));
    const auto* fds =
      static_cast<const clap_host_posix_fd_support_t*>(mHost->get_extension(mHost, CLAP_EXT_POSIX_FD_SUPPORT));
    if (fds && fds->register_fd && fds->unregister_fd)
      mHostFds = fds;
  }
}

CLAPEditor::~CLAPEditor() { Destroy(); }

bool CLAPEditor::IsApiSupported(const char* api, bool isFloating)
{
  return !isFloating && api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool CLAPEditor::Create(const char* api, bool isFloating)
{
  Destroy();
  if (!IsApiSupported(api, isFloating) || !mTimers || !mTimers->register_timer)
    return false;
  clap_id timerId = CLAP_INVALID_ID;
  if (!mTimers->register_timer(mHost, kTimerPeriodMs, &timerId))
    return false;
  mTimerId = timerId;
  mGraphics = mEditor.OpenEditor();
  if (!mGraphics)
  {
    Destroy();
    return false;
  }
  return true;
}

// The window refers to the editor's context: it goes first.
void CLAPEditor::Destroy()
{
  if (mTimerId != CLAP_INVALID_ID && mTimers && mTimers->unregister_timer)
    mTimers->unregister_timer(mHost, mTimerId);
  mTimerId = CLAP_INVALID_ID;
  CloseWindow();
  if (mGraphics)
    mEditor.CloseEditor();
  mGraphics = nullptr;
}

// The host lets go of the connection's descriptor before the window closes it (a descriptor
// number the process may soon reuse).
void CLAPEditor::CloseWindow()
{
  if (mWatchedFd >= 0)
    mHostFds->unregister_fd(mHost, mWatchedFd);
  mWatchedFd = -1;
  mWindow.reset();
}

bool CLAPEditor::GetSize(uint32_t& width, uint32_t& height) const
{
  if (!mGraphics)
    return false;
  width = static_cast<uint32_t>(mGraphics->WindowWidth());
  height = static_cast<uint32_t>(mGraphics->WindowHeight());
  return true;
}

bool CLAPEditor::GetResizeHints(clap_gui_resize_hints_t& hints) const
{
  if (!mGraphics)
    return false;
  hints.can_resize_horizontally = true;
  hints.can_resize_vertically = true;
  hints.preserve_aspect_ratio = true;
  hints.aspect_ratio_width = static_cast<uint32_t>(mGraphics->Width());
  hints.aspect_ratio_height = static_cast<uint32_t>(mGraphics->Height());
  return true;
}

bool CLAPEditor::AdjustSize(uint32_t& width, uint32_t& height) const
{
  if (!mGraphics)
    return false;
  ConstrainEditorWindowSize(*mGraphics, width, height);
  return true;
}

// The draw scale changes; the window follows, and the plug-in's idle work stores the new scale
// as it does for the editor's own corner resizer.
bool CLAPEditor::SetSize(uint32_t width, uint32_t height)
{
  if (!mGraphics || width == 0 || height == 0)
    return false;
  mHostSizing = true;
  mGraphics->Resize(mGraphics->Width(), mGraphics->Height(), EditorScaleForWindow(*mGraphics, width, height), true);
  mHostSizing = false;
  return true;
}

bool CLAPEditor::SetParent(const clap_window_t& window)
{
  if (!mGraphics || !window.api || std::strcmp(window.api, CLAP_WINDOW_API_X11) != 0 || window.x11 == 0)
    return false;
  CloseWindow();
  std::string error;
  mWindow = IGraphicsX11Window::Open(*mGraphics, nullptr, window.x11, mPlug.GetConfig().pluginName, error);
  if (!mWindow)
    return false;
  mWindow->SetResizeFunction([this](int w, int h) { OnWindowResized(w, h); });
  const int fd = mWindow->ConnectionFd();
  if (mHostFds && mHostFds->register_fd(mHost, fd, CLAP_POSIX_FD_READ))
    mWatchedFd = fd;
  return true;
}

// A resize the editor made itself (its corner resizer, a reset of its scale): the host is asked
// to follow.
void CLAPEditor::OnWindowResized(int pixelWidth, int pixelHeight)
{
  if (mHostSizing || !mHostGui || !mHostGui->request_resize)
    return;
  mHostGui->request_resize(mHost, static_cast<uint32_t>(pixelWidth), static_cast<uint32_t>(pixelHeight));
}

bool CLAPEditor::Show()
{
  if (!mGraphics)
    return false;
  if (mWindow)
    mWindow->Show();
  return true;
}

bool CLAPEditor::Hide()
{
  if (!mGraphics)
    return false;
  if (mWindow)
    mWindow->Hide();
  return true;
}

// The plug-in's tick first (host changes reach the controls), then the window: its events and a
// frame when due.
void CLAPEditor::OnTimer(clap_id timerId)
{
  if (timerId != mTimerId || !mGraphics)
    return;
  mPlug.OnTimerTick();
  StepWindow();
}

// The X connection is readable: its events now, and a frame if one is due. Hidden too, so that a
// level-triggered loop does not find the descriptor ready again and again.
void CLAPEditor::OnFd(int fd, clap_posix_fd_flags_t)
{
  if (mWatchedFd >= 0 && fd == mWatchedFd)
    StepWindow();
}

// A window whose parent went away tells the host the editor is gone.
void CLAPEditor::StepWindow()
{
  if (!mWindow || mWindow->Step())
    return;
  CloseWindow();
  if (mHostGui && mHostGui->closed)
    mHostGui->closed(mHost, true);
}
