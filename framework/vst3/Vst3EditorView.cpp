// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/vst3/Vst3EditorView.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "framework/graphics/EditorWindowSize.h"
#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/x11/IGraphicsX11Window.h"
#include "framework/plug/IPlugAPIBase.h"
#include "framework/plug/IPlugConstants.h"

namespace
{
class EditorView;

// An interface of the view: its table, then the view.
struct Slot
{
  const void* vtbl;
  EditorView* owner;
};

class EditorView
{
public:
  EditorView(IPlugAPIBase& plug, v3_funknown** keepAlive);
  ~EditorView();

  static EditorView& Of(void* self) { return *static_cast<Slot*>(self)->owner; }
  v3_plugin_view** Get() { return reinterpret_cast<v3_plugin_view**>(&mView); }

  v3_result QueryInterface(const v3_tuid iid, void** obj);
  uint32_t Ref() { return mRefCount.fetch_add(1) + 1; }
  uint32_t Unref()
  {
    const uint32_t left = mRefCount.fetch_sub(1) - 1;
    if (left == 0)
      delete this;
    return left;
  }

  v3_result Attached(void* parent, const char* platformType);
  v3_result Removed();
  v3_result GetSize(v3_view_rect* rect) const;
  v3_result SetFrame(v3_plugin_frame** frame);
  v3_result CheckSizeConstraint(v3_view_rect* rect) const;
  v3_result OnSize(const v3_view_rect* rect);
  void OnTimer();
  void OnFdIsSet(int fd);

private:
  IGraphics* Graphics() const { return mEditor && mWindow ? mEditor->GetUI() : nullptr; }
  void Resized(int width, int height);

  Slot mView;
  Slot mTimer;
  Slot mEvents;
  std::atomic<uint32_t> mRefCount{1};
  IPlugAPIBase& mPlug;
  v3_funknown** mKeepAlive;
  v3_plugin_frame** mFrame = nullptr;
  v3_run_loop** mRunLoop = nullptr;
  bool mWatched = false; // the run loop watches the window's X connection
  IGEditorDelegate* mEditor = nullptr;
  std::unique_ptr<IGraphicsX11Window> mWindow;
  bool mHostSizing = false; // within OnSize: the host knows the size it gave
};

v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** obj) { return EditorView::Of(self).QueryInterface(iid, obj); }
uint32_t V3_API Ref(void* self) { return EditorView::Of(self).Ref(); }
uint32_t V3_API Unref(void* self) { return EditorView::Of(self).Unref(); }

v3_result V3_API IsPlatformTypeSupported(void*, const char* type)
{
  return type && std::strcmp(type, V3_VIEW_PLATFORM_TYPE_X11) == 0 ? V3_OK : V3_FALSE;
}
v3_result V3_API Attached(void* self, void* parent, const char* type) { return EditorView::Of(self).Attached(parent, type); }
v3_result V3_API Removed(void* self) { return EditorView::Of(self).Removed(); }
v3_result V3_API OnWheel(void*, float) { return V3_FALSE; }
v3_result V3_API OnKey(void*, int16_t, int16_t, int16_t) { return V3_FALSE; }
v3_result V3_API GetSize(void* self, v3_view_rect* rect) { return EditorView::Of(self).GetSize(rect); }
v3_result V3_API OnSize(void* self, v3_view_rect* rect) { return EditorView::Of(self).OnSize(rect); }
v3_result V3_API OnFocus(void*, v3_bool) { return V3_OK; }
v3_result V3_API SetFrame(void* self, v3_plugin_frame** frame) { return EditorView::Of(self).SetFrame(frame); }
v3_result V3_API CanResize(void*) { return V3_TRUE; }
v3_result V3_API CheckSizeConstraint(void* self, v3_view_rect* rect) { return EditorView::Of(self).CheckSizeConstraint(rect); }
void V3_API OnTimer(void* self) { EditorView::Of(self).OnTimer(); }
void V3_API OnFdIsSet(void* self, int fd) { EditorView::Of(self).OnFdIsSet(fd); }

struct ViewTable : v3_funknown
{
  v3_plugin_view view;
};
struct TimerTable : v3_funknown
{
  v3_timer_handler timer;
};
struct EventTable : v3_funknown
{
  v3_event_handler handler;
};
const ViewTable kViewTable = {{QueryInterface, Ref, Unref},
                              {IsPlatformTypeSupported, Attached, Removed, OnWheel, OnKey, OnKey, GetSize, OnSize,
                               OnFocus, SetFrame, CanResize, CheckSizeConstraint}};
const TimerTable kTimerTable = {{QueryInterface, Ref, Unref}, {OnTimer}};
const EventTable kEventTable = {{QueryInterface, Ref, Unref}, {OnFdIsSet}};

EditorView::EditorView(IPlugAPIBase& plug, v3_funknown** keepAlive)
  : mView{&kViewTable, this}
  , mTimer{&kTimerTable, this}
  , mEvents{&kEventTable, this}
  , mPlug(plug)
  , mKeepAlive(keepAlive)
{
  if (mKeepAlive)
    v3_cpp_obj_ref(mKeepAlive);
}

EditorView::~EditorView()
{
  Removed();
  if (mFrame)
    v3_cpp_obj_unref(mFrame);
  if (mKeepAlive)
    v3_cpp_obj_unref(mKeepAlive);
}

v3_result EditorView::QueryInterface(const v3_tuid iid, void** obj)
{
  if (!obj)
    return V3_INVALID_ARG;
  if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_view_iid))
    *obj = &mView;
  else if (v3_tuid_match(iid, v3_timer_handler_iid))
    *obj = &mTimer;
  else if (v3_tuid_match(iid, v3_event_handler_iid))
    *obj = &mEvents;
  else
  {
    *obj = nullptr;
    return V3_NO_INTERFACE;
  }
  Ref();
  return V3_OK;
}

// The editor opens inside the host's window; the host's run loop (from the frame) ticks it and
// watches its X connection, so events are handled when they come rather than on the next tick.
v3_result EditorView::Attached(void* parent, const char* platformType)
{
  if (mWindow)
    return V3_FALSE;
  if (!parent || IsPlatformTypeSupported(nullptr, platformType) != V3_OK)
    return V3_INVALID_ARG;
  mEditor = GetGraphicsEditor(mPlug);
  IGraphics* g = mEditor ? mEditor->OpenEditor() : nullptr;
  if (!g)
    return V3_FALSE;
  std::string error;
  mWindow = IGraphicsX11Window::Open(*g, nullptr, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent)),
                                     mPlug.GetConfig().pluginName, error);
  if (!mWindow)
  {
    mEditor->CloseEditor();
    mEditor = nullptr;
    return V3_FALSE;
  }
  mWindow->SetTimerFunction([this] { mPlug.OnTimerTick(); }, kTimerPeriodMs);
  mWindow->SetResizeFunction([this](int w, int h) { Resized(w, h); });
  if (mFrame && v3_cpp_obj_query_interface(mFrame, v3_run_loop_iid, &mRunLoop) == V3_OK && mRunLoop)
  {
    v3_cpp_obj(mRunLoop)->register_timer(mRunLoop, reinterpret_cast<v3_timer_handler**>(&mTimer), kTimerPeriodMs);
    mWatched = v3_cpp_obj(mRunLoop)->register_event_handler(mRunLoop, reinterpret_cast<v3_event_handler**>(&mEvents),
                                                            mWindow->ConnectionFd()) == V3_OK;
  }
  return V3_OK;
}

// The run loop lets go of the connection's descriptor before the window closes it, and the window
// goes before the editor closes: it refers to the editor's context.
v3_result EditorView::Removed()
{
  if (mRunLoop)
  {
    if (mWatched)
      v3_cpp_obj(mRunLoop)->unregister_event_handler(mRunLoop, reinterpret_cast<v3_event_handler**>(&mEvents));
    mWatched = false;
    v3_cpp_obj(mRunLoop)->unregister_timer(mRunLoop, reinterpret_cast<v3_timer_handler**>(&mTimer));
    v3_cpp_obj_unref(mRunLoop);
    mRunLoop = nullptr;
  }
  if (!mWindow)
    return V3_FALSE;
  mWindow.reset();
  if (mEditor)
    mEditor->CloseEditor();
  mEditor = nullptr;
  return V3_OK;
}

void EditorView::OnTimer()
{
  if (mWindow)
    mWindow->Step();
}

// The X connection is readable: its events now (and the tick and a frame if they are due).
void EditorView::OnFdIsSet(int fd)
{
  if (mWindow && fd == mWindow->ConnectionFd())
    mWindow->Step();
}

v3_result EditorView::GetSize(v3_view_rect* rect) const
{
  if (!rect)
    return V3_INVALID_ARG;
  const IGraphics* g = Graphics();
  *rect = {0, 0, g ? g->WindowWidth() : mPlug.GetConfig().plugWidth, g ? g->WindowHeight() : mPlug.GetConfig().plugHeight};
  return V3_OK;
}

// The largest size of the editor's aspect within the proposed one, at a draw scale within the
// editor's limits (so possibly larger when the proposal is below the smallest). Before the editor
// is open, its own size.
v3_result EditorView::CheckSizeConstraint(v3_view_rect* rect) const
{
  if (!rect)
    return V3_INVALID_ARG;
  const IGraphics* g = Graphics();
  if (!g)
    return GetSize(rect);
  uint32_t width = static_cast<uint32_t>(std::max(0, rect->right - rect->left));
  uint32_t height = static_cast<uint32_t>(std::max(0, rect->bottom - rect->top));
  ConstrainEditorWindowSize(*g, width, height);
  rect->right = rect->left + static_cast<int32_t>(width);
  rect->bottom = rect->top + static_cast<int32_t>(height);
  return V3_OK;
}

// The host gave the view this size: the editor is drawn at the scale that fills the most of it in
// its aspect, and the plug-in's idle work stores that scale as it does for the editor's own
// corner resizer. The size the editor already has (the answer to its own resize request) changes
// nothing, so a scale the editor chose itself is kept.
v3_result EditorView::OnSize(const v3_view_rect* rect)
{
  if (!rect)
    return V3_INVALID_ARG;
  IGraphics* g = Graphics();
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  if (!g || width <= 0 || height <= 0)
    return V3_OK;
  if (width == g->WindowWidth() && height == g->WindowHeight())
    return V3_OK;
  mHostSizing = true;
  g->Resize(g->Width(), g->Height(),
            EditorScaleForWindow(*g, static_cast<uint32_t>(width), static_cast<uint32_t>(height)), true);
  mHostSizing = false;
  return V3_OK;
}

v3_result EditorView::SetFrame(v3_plugin_frame** frame)
{
  if (frame)
    v3_cpp_obj_ref(frame);
  if (mFrame)
    v3_cpp_obj_unref(mFrame);
  mFrame = frame;
  return V3_OK;
}

// A resize the editor made itself (its corner resizer, a reset of its scale): the host's frame is
// asked to follow.
void EditorView::Resized(int width, int height)
{
  v3_view_rect rect{0, 0, width, height};
  if (!mHostSizing && mFrame)
    v3_cpp_obj(mFrame)->resize_view(mFrame, Get(), &rect);
}
} // namespace

v3_plugin_view** CreateVst3EditorView(IPlugAPIBase& plug, v3_funknown** keepAlive)
{
  if (!GetGraphicsEditor(plug))
    return nullptr;
  return (new EditorView(plug, keepAlive))->Get();
}
