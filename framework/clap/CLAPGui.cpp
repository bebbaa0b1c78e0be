// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 editor of a CLAP instance (CLAPEditor) behind the gui, timer-support and posix-fd-support extensions; the
// host's main thread.

#include <cstring>

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include "framework/clap/CLAPEditor.h"
#include "framework/clap/CLAPGui.h"
#include "framework/clap/CLAPPosixFdSupport.h"

namespace
{
// The gui callbacks are offered only when this is non-null (see PlugGetExtension), so they use it
// directly; the timer and fd callbacks check it again.
CLAPEditor* EditorOf(const clap_plugin_t* plugin) { return CLAPEditorOf(plugin); }

bool GuiIsApiSupported(const clap_plugin_t*, const char* api, bool isFloating)
{
  return CLAPEditor::IsApiSupported(api, isFloating);
}
// Embedded X11 is the only API this editor offers, so it is also the preferred one.
bool GuiGetPreferredApi(const clap_plugin_t*, const char** api, bool* isFloating)
{
  if (!api || !isFloating)
    return false;
  *api = CLAP_WINDOW_API_X11;
  *isFloating = false;
  return true;
}
bool GuiCreate(const clap_plugin_t* plugin, const char* api, bool isFloating)
{
  try
  {
    return EditorOf(plugin)->Create(api, isFloating);
  }
  catch (...)
  {
    // Destroy tears down whatever Create built before the throw, so that a later Create starts
    // from nothing.
    EditorOf(plugin)->Destroy();
    return false;
  }
}
void GuiDestroy(const clap_plugin_t* plugin) { EditorOf(plugin)->Destroy(); }
// The editor finds the screen's scale itself (Xft.dpi), as X11 programs do.
bool GuiSetScale(const clap_plugin_t*, double) { return false; }
bool GuiGetSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
  return width && height && EditorOf(plugin)->GetSize(*width, *height);
}
// Resizing is always allowed; the actual sizes are shaped by GetResizeHints and AdjustSize.
bool GuiCanResize(const clap_plugin_t*) { return true; }
bool GuiGetResizeHints(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
  return hints && EditorOf(plugin)->GetResizeHints(*hints);
}
bool GuiAdjustSize(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
  return width && height && EditorOf(plugin)->AdjustSize(*width, *height);
}
bool GuiSetSize(const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
  try
  {
    return EditorOf(plugin)->SetSize(width, height);
  }
  catch (...)
  {
    return false;
  }
}
bool GuiSetParent(const clap_plugin_t* plugin, const clap_window_t* window)
{
  try
  {
    return window && EditorOf(plugin)->SetParent(*window);
  }
  catch (...)
  {
    return false;
  }
}
// The editor is embedded only, so a transient parent is refused and a title suggestion is ignored.
bool GuiSetTransient(const clap_plugin_t*, const clap_window_t*) { return false; }
void GuiSuggestTitle(const clap_plugin_t*, const char*) {}
bool GuiShow(const clap_plugin_t* plugin) { return EditorOf(plugin)->Show(); }
bool GuiHide(const clap_plugin_t* plugin) { return EditorOf(plugin)->Hide(); }
const clap_plugin_gui_t kGui = {GuiIsApiSupported, GuiGetPreferredApi, GuiCreate,    GuiDestroy,
                                GuiSetScale,       GuiGetSize,         GuiCanResize, GuiGetResizeHints,
                                GuiAdjustSize,     GuiSetSize,         GuiSetParent, GuiSetTransient,
                                GuiSuggestTitle,   GuiShow,            GuiHide};

void TimerOnTimer(const clap_plugin_t* plugin, clap_id timerId)
{
  try
  {
    // The host may fire a timer when no editor exists, so the editor is looked up and checked on
    // each call.
    if (CLAPEditor* editor = EditorOf(plugin))
      editor->OnTimer(timerId);
  }
  catch (...) // nothing may cross into the host's C code
  {
  }
}
const clap_plugin_timer_support_t kTimerSupport = {TimerOnTimer};

void PosixFdOnFd(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags)
{
  try
  {
    // The same check as for timers: a descriptor event reaches the editor only if one exists.
    if (CLAPEditor* editor = EditorOf(plugin))
      editor->OnFd(fd, flags);
  }
  catch (...) // nothing may cross into the host's C code
  {
  }
}
const clap_plugin_posix_fd_support_t kPosixFdSupport = {PosixFdOnFd};
} // namespace

// Defined here, where CLAPEditor is a complete type, so that CLAPEditorPtr can be declared with
// CLAPEditor still incomplete in the header.
void CLAPEditorDeleter::operator()(CLAPEditor* editor) const { delete editor; }

CLAPEditorPtr MakeCLAPEditor(IPlugAPIBase& plug, const clap_host_t* host)
{
  // Ownership moves from Make's own unique_ptr into one that deletes through CLAPEditorDeleter.
  return CLAPEditorPtr(CLAPEditor::Make(plug, host).release());
}

const void* CLAPGuiExtension(const char* id)
{
  // The id must not be null; PlugGetExtension checks that before calling.
  if (std::strcmp(id, CLAP_EXT_GUI) == 0)
    return &kGui;
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
    return &kTimerSupport;
  if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
    return &kPosixFdSupport;
  return nullptr;
}
