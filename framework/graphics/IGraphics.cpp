// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "framework/graphics/IContainerBase.h"
#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/OpenURL.h"
#include "framework/graphics/controls/ICornerResizerControl.h"
#include "framework/graphics/controls/IPopupMenuControl.h"
#include "framework/graphics/controls/ITextEntryControl.h"
#include "framework/graphics/drawing/CairoCanvas.h"
#include "framework/graphics/drawing/FontFace.h"
#include "framework/plug/IParam.h"

// Defers the destruction of removed controls until the outermost event handler returns, so a
// control may remove itself (or its parent) from inside its own handler.
struct IGraphics::EventScope
{
  explicit EventScope(IGraphics& g) : graphics(g) { ++graphics.mEventDepth; }
  ~EventScope()
  {
    // Nested scopes only count; pending controls are destroyed only when the outermost scope ends,
    // so a removed control outlives every handler still on the stack.
    if (--graphics.mEventDepth == 0)
      graphics.DestroyPendingControls();
  }
  IGraphics& graphics;
};

// Sizes are clamped to at least 1, a non-positive rate falls back to kDefaultFps, and a non-finite
// or non-positive scale to 1: width 0 with scale NaN gives a 1-wide context at scale 1.
IGraphics::IGraphics(IGEditorDelegate* delegate, int width, int height, int fps, float scale)
  : mDelegate(delegate), mWidth(std::max(1, width)), mHeight(std::max(1, height)), mFPS(fps > 0 ? fps : kDefaultFps),
    mDrawScale(std::isfinite(scale) && scale > 0.f ? scale : 1.f)
{
  // The overlays are owned here rather than in mControls, so tag lookups, ForAllControls and the
  // focus order never see them; they get the context and kNoTag.
  mTextEntry = std::make_unique<ITextEntryControl>();
  mTextEntry->SetGraphicsAndTag(this, kNoTag, "");
  mPopupMenu = std::make_unique<IPopupMenuControl>();
  mPopupMenu->SetGraphicsAndTag(this, kNoTag, "");
  RecreateCanvas();
}

IGraphics::~IGraphics()
{
  // Overlays close, then the controls move to the pending list, and the explicit destroy ensures
  // no removed control outlives the context.
  DismissOverlays();
  RemoveAllControls();
  DestroyPendingControls();
}

int IGraphics::WindowWidth() const
{
  // Points times draw scale, truncated, then times screen scale, truncated: 301 points at 1.5
  // gives 451, at screen scale 2 gives 902.
  return static_cast<int>(mScreenScale * static_cast<float>(static_cast<int>(static_cast<float>(mWidth) * mDrawScale)));
}

int IGraphics::WindowHeight() const
{
  return static_cast<int>(mScreenScale * static_cast<float>(static_cast<int>(static_cast<float>(mHeight) * mDrawScale)));
}

void IGraphics::RecreateCanvas()
{
  // A new canvas starts blank, so the next frame must repaint everything.
  mCanvas = std::make_unique<CairoCanvas>(WindowWidth(), WindowHeight(), GetTotalScale());
  mFullRepaint = true;
}

// ---- controls ----

IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group)
{
  if (!control)
    return nullptr;
  EventScope scope(*this);
  // Ownership passes to mControls; the control is listed before SetGraphicsAndTag and OnAttached
  // so those see it in the context.
  mControls.emplace_back(control);
  control->SetGraphicsAndTag(this, tag, group);
  // Marks it for its first draw without sending its value to the plug-in.
  control->SetDirty(false);
  control->OnAttached();
  // OnAttached may have removed the control; its pending children then stay unattached.
  if (auto* container = dynamic_cast<IContainerBase*>(control); container && control->IsAttached())
    container->AttachPendingChildren();
  return control;
}

void IGraphics::AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size)
{
  const IRECT r = GetBounds().GetFromBRHC(size, size).GetPadded(-1.f);
  // The context owns the resizer through AttachControl.
  AttachControl(new ICornerResizerControl(r, mode, layoutOnResize, color, mouseOverColor, dragColor));
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

int IGraphics::GetControlIdx(const IControl* control) const
{
  // Linear search in attach order; -1 for null or for a control already removed.
  for (int i = 0; i < NControls(); ++i)
    if (mControls[static_cast<size_t>(i)].get() == control)
      return i;
  return -1;
}

IControl* IGraphics::GetControlWithTag(int tag) const
{
  // kNoTag never matches; with duplicate tags the earliest attached control wins.
  if (tag == kNoTag)
    return nullptr;
  for (const auto& c : mControls)
    if (c->GetTag() == tag)
      return c.get();
  return nullptr;
}

void IGraphics::DetachControl(IControl* control)
{
  // A control not in the list, including one already detached, is ignored, so detaching twice does
  // nothing.
  const int idx = GetControlIdx(control);
  if (idx < 0)
    return;
  // Children go with their parent.
  std::vector<IControl*> children;
  // Children are collected first because each recursive detach erases from mControls.
  for (const auto& c : mControls)
    if (c->GetParent() == control)
      children.push_back(c.get());
  for (IControl* child : children)
    DetachControl(child);

  // Looked up again, since removing the children may have shifted this control's index.
  const int at = GetControlIdx(control);
  // The area it covered is repainted by the next frame.
  SetRegionDirty(control->GetRECT());
  // Releasing the capture ends the gesture this control had open.
  if (mCapturedControl == control)
    ReleaseMouseCapture();
  if (mMouseOverControl == control)
    mMouseOverControl = nullptr;
  if (mFocusedControl == control)
    mFocusedControl = nullptr;
  // Overlays this control opened close so they never report back to it.
  if (mTextEntry->GetOwner() == control)
    mTextEntry->Close();
  if (mPopupMenu->GetOwner() == control)
    mPopupMenu->Close();
  if (IControl* parent = control->GetParent())
    if (auto* container = dynamic_cast<IContainerBase*>(parent))
      container->ForgetChild(control);
  control->SetDetached();
  // Moved to the pending list, not destroyed: a handler of this control may still be running and
  // sees IsAttached return false.
  mPendingDelete.push_back(std::move(mControls[static_cast<size_t>(at)]));
  mControls.erase(mControls.begin() + at);
}

void IGraphics::RemoveControl(IControl* control)
{
  // Outside any handler the scope destroys the control at once; inside one it waits.
  EventScope scope(*this);
  DetachControl(control);
}

void IGraphics::RemoveControlWithTag(int tag)
{
  if (IControl* control = GetControlWithTag(tag))
    RemoveControl(control);
}

void IGraphics::RemoveAllControls()
{
  EventScope scope(*this);
  // The capture is released while its control is still listed, so its gesture ends first.
  ReleaseMouseCapture();
  DismissOverlays();
  mMouseOverControl = nullptr;
  mFocusedControl = nullptr;
  for (auto& c : mControls)
  {
    c->SetDetached();
    mPendingDelete.push_back(std::move(c));
  }
  mControls.clear();
  mFullRepaint = true;
}

void IGraphics::DestroyPendingControls()
{
  // Destructors may remove further controls; take them in rounds.
  while (!mPendingDelete.empty())
  {
    // A destructor that removes further controls adds them to the emptied mPendingDelete, which
    // the next round clears.
    std::vector<std::unique_ptr<IControl>> doomed;
    doomed.swap(mPendingDelete);
    doomed.clear();
  }
}

void IGraphics::ForAllControls(const std::function<void(IControl&)>& func)
{
  EventScope scope(*this);
  // A snapshot lets func attach or remove controls; removed ones are skipped, and ones attached
  // meanwhile are not visited.
  std::vector<IControl*> snapshot;
  snapshot.reserve(mControls.size());
  for (const auto& c : mControls)
    snapshot.push_back(c.get());
  for (IControl* c : snapshot)
    if (c->IsAttached())
      func(*c);
}

void IGraphics::ForControlInGroup(const char* group, const std::function<void(IControl&)>& func)
{
  // A null group matches controls with an empty group.
  const std::string name = group ? group : "";
  ForAllControls([&](IControl& c) {
    if (c.GetGroup() == name)
      func(c);
  });
}

void IGraphics::ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func)
{
  if (paramIdx < 0)
    return;
  ForAllControls([&](IControl& c) {
    for (int v = 0; v < c.NVals(); ++v)
    {
      if (c.GetParamIdx(v) == paramIdx)
      {
        // Stops at the first matching value, so each control is called once even when several of
        // its values share the parameter.
        func(c);
        return;
      }
    }
  });
}

void IGraphics::UpdatePeers(IControl* caller, int valIdx)
{
  const int paramIdx = caller->GetParamIdx(valIdx);
  if (paramIdx < 0)
    return;
  // Peers show the value the parameter took (constrained), or the caller's without a plug-in.
  double value = caller->GetValue(valIdx);
  // Peers get whatever the parameter's GetNormalized returns after the change, not necessarily
  // what the caller holds.
  if (mDelegate)
    if (const IParam* param = mDelegate->GetParam(paramIdx))
      value = param->GetNormalized();
  ForControlWithParam(paramIdx, [&](IControl& c) {
    // The caller keeps the value the user gave it.
    if (&c == caller)
      return;
    for (int v = 0; v < c.NVals(); ++v)
      if (c.GetParamIdx(v) == paramIdx)
        c.SetValueFromDelegate(value, v);
  });
}

// ---- scale ----

void IGraphics::Resize(int width, int height, float scale, bool needsPlatformResize)
{
  // An invalid scale ignores the whole call; sizes are clamped to at least 1.
  if (!std::isfinite(scale) || scale <= 0.f)
    return;
  width = std::max(1, width);
  height = std::max(1, height);
  // Nothing changed: no canvas is rebuilt and no control is told.
  if (width == mWidth && height == mHeight && scale == mDrawScale)
    return;
  mWidth = width;
  mHeight = height;
  mDrawScale = scale;
  RecreateCanvas();
  // Only OnRescale is called here, after the new canvas exists.
  ForAllControls([](IControl& c) { c.OnRescale(); });
  // With needsPlatformResize false the window is left as it is.
  if (needsPlatformResize && mWindowResizeFunc)
    mWindowResizeFunc(WindowWidth(), WindowHeight());
}

void IGraphics::SetScreenScale(float scale)
{
  // Invalid or unchanged scales are ignored; a real change always tells the window.
  if (!std::isfinite(scale) || scale <= 0.f || scale == mScreenScale)
    return;
  mScreenScale = scale;
  RecreateCanvas();
  if (mWindowResizeFunc)
    mWindowResizeFunc(WindowWidth(), WindowHeight());
}

void IGraphics::HideMouseCursor(bool hide)
{
  if (mCursorHideFunc)
    mCursorHideFunc(hide);
}

// ---- frames ----

double IGraphics::GetTimeMs() const
{
  // A clock set on the context replaces the system one.
  if (mClock)
    return mClock();
  using namespace std::chrono;
  // steady_clock never runs backwards, so animation progress never decreases from a clock change.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Only a flag: controls' own dirty states are untouched, and the next frame repaints the whole
// bounds.
void IGraphics::SetAllControlsDirty() { mFullRepaint = true; }

void IGraphics::SetAllControlsClean()
{
  for (const auto& c : mControls)
    c->SetClean();
  mExtraDirty.clear();
  mFullRepaint = false;
}

void IGraphics::SetRegionDirty(const IRECT& r) { AddDirtyRegion(r); }

void IGraphics::AddDirtyRegion(const IRECT& r)
{
  // Clipped to the context; an area entirely outside it adds nothing.
  const IRECT clipped = r.Intersect(GetBounds());
  if (!clipped.Empty())
    mExtraDirty.push_back(clipped);
}

void IGraphics::CollectRegion(std::vector<IRECT>& region, const IRECT& focusRing)
{
  region.clear();
  const float s = GetTotalScale();
  auto add = [&](const IRECT& r) {
    // Whole device pixels, so anti-aliased edges are repainted completely.
    const IRECT px = r.Intersect(GetBounds()).GetScaled(s).GetOutsidePixelAligned().GetScaled(1.f / s);
    if (!px.Empty())
      region.push_back(px);
  };
  for (const IRECT& r : mExtraDirty)
    add(r);
  for (const auto& c : mControls)
    if (c->IsDirty())
      add(c->GetRECT());
  for (IControl* overlay : {static_cast<IControl*>(mTextEntry.get()), static_cast<IControl*>(mPopupMenu.get())})
    if (overlay->IsDirty())
      add(overlay->GetRECT());
  // The ring where it was and where it is now; in place, with its control, which paints under it.
  if (focusRing != mDrawnFocusRing)
  {
    // A moved ring needs both areas: the old one erased, the new one drawn.
    add(mDrawnFocusRing);
    add(focusRing);
  }
  else if (!focusRing.Empty() && mFocusedControl->IsDirty())
  {
    // A non-empty ring always has a focused control; when that control repaints, the ring's area
    // is added so the ring is redrawn over it.
    add(focusRing);
  }
  // Merge overlapping rectangles until none overlap.
  for (bool merged = true; merged;)
  {
    merged = false;
    for (size_t i = 0; i < region.size() && !merged; ++i)
      for (size_t j = i + 1; j < region.size() && !merged; ++j)
        if (region[i].Intersects(region[j]))
        {
          region[i] = region[i].Union(region[j]);
          region.erase(region.begin() + static_cast<long>(j));
          merged = true;
        }
  }
}

const std::vector<IRECT>& IGraphics::Frame()
{
  EventScope scope(*this);
  // Animations step first, so anything they dirty is painted this frame.
  ForAllControls([](IControl& c) { c.Animate(); });
  mTextEntry->Animate();

  const IRECT focusRing = GetFocusRingRECT();
  // A full repaint is a single rectangle of the whole bounds.
  if (mFullRepaint)
    mLastRegion.assign(1, GetBounds());
  else
    CollectRegion(mLastRegion, focusRing);
  mDrawnFocusRing = focusRing;
  const bool full = mFullRepaint;
  mFullRepaint = false;
  mExtraDirty.clear();
  // Cleared before drawing, so a control that dirties itself while drawing is painted next frame.
  for (const auto& c : mControls)
    c->SetClean();
  mTextEntry->SetClean();
  mPopupMenu->SetClean();
  // Nothing dirty: nothing is drawn and the counters stay as they were.
  if (mLastRegion.empty())
    return mLastRegion;

  DrawRegion(mLastRegion);
  ++mStats.frames;
  if (full)
    ++mStats.fullRepaints;
  mStats.lastRegion = mLastRegion;
  return mLastRegion;
}

void IGraphics::DrawRegion(const std::vector<IRECT>& region)
{
  auto intersects = [&](const IRECT& r) {
    return std::any_of(region.begin(), region.end(), [&](const IRECT& d) { return d.Intersects(r); });
  };
  // Each control draws only inside its own rectangle (in whole pixels), so a full repaint and a
  // partial one give the same pixels and nothing a control draws outside itself is left behind.
  const float s = GetTotalScale();
  auto draw = [&](IControl* c) {
    if (c->IsHidden() || !intersects(c->GetRECT()))
      return;
    // The clip is widened to whole pixels as in CollectRegion, so the edges the region repaints
    // are fully redrawn.
    mCanvas->PushClip(c->GetRECT().GetScaled(s).GetOutsidePixelAligned().GetScaled(1.f / s));
    c->Draw(*this);
    mCanvas->PopClip();
    ++mStats.controlDraws;
  };
  mCanvas->BeginRegion(region, mBackgroundColor);
  // Attach order: later controls draw on top, matching GetMouseControl's reverse search.
  for (size_t i = 0; i < mControls.size(); ++i)
    draw(mControls[i].get());
  // The ring goes above the controls but below the overlays.
  if (intersects(mDrawnFocusRing))
    DrawFocusRing();
  draw(mTextEntry.get());
  draw(mPopupMenu.get());
  mCanvas->EndRegion();
}

// ---- events ----

IControl* IGraphics::GetMouseControl(float x, float y) const
{
  // From the last attached, so the topmost control takes the mouse; hidden, disabled and
  // mouse-ignoring controls are skipped.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    const IControl* c = it->get();
    if (!c->IsHidden() && !c->GetIgnoreMouse() && !c->IsDisabled() && c->IsHit(x, y))
      return it->get();
  }
  return nullptr;
}

void IGraphics::BeginGesture(IControl* control)
{
  // Without a delegate only the flag is set; each value bound to a parameter begins its own
  // gesture.
  if (mDelegate)
    for (int v = 0; v < control->NVals(); ++v)
      if (control->GetParamIdx(v) >= 0)
        mDelegate->BeginInformHostOfParamChangeFromUI(control->GetParamIdx(v));
  mCaptureGestureOpen = true;
}

void IGraphics::EndGesture(IControl* control)
{
  // Only a gesture this context opened is ended, so ending twice or ending without a begin sends
  // nothing.
  if (mDelegate && mCaptureGestureOpen)
    for (int v = 0; v < control->NVals(); ++v)
      if (control->GetParamIdx(v) >= 0)
        mDelegate->EndInformHostOfParamChangeFromUI(control->GetParamIdx(v));
  mCaptureGestureOpen = false;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  EventScope scope(*this);
  mMouseDownX = x;
  mMouseDownY = y;
  mPressOpenedOverlay = false;
  // An open menu takes every press.
  if (IsPopupMenuOpen())
  {
    mPopupMenu->OnMouseDown(x, y, mod);
    return;
  }
  if (IsTextEntryOpen())
  {
    // Every press goes to the entry while it is open: inside it places the cursor, outside it commits.
    if (mTextEntry->IsHit(x, y))
      mTextEntry->OnMouseDown(x, y, mod);
    else
      mTextEntry->Commit();
    return;
  }
  // Any capture left from an earlier press ends its gesture first.
  ReleaseMouseCapture();
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return;
  // The focus moves to the clicked control only when a control already has it, so a click never
  // makes a ring appear.
  if (mFocusedControl && control->IsKeyFocusStop())
    mFocusedControl = control;
  mCapturedControl = control;
  // The gesture begins before the handler, so changes it sends fall inside it.
  BeginGesture(control);
  control->OnMouseDown(x, y, mod);
  // Read by OnMouseDblClick to tell whether this press opened an overlay.
  mPressOpenedOverlay = IsTextEntryOpen() || IsPopupMenuOpen();
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  EventScope scope(*this);
  if (IsPopupMenuOpen())
  {
    mPopupMenu->OnMouseUp(x, y, mod);
    return;
  }
  IControl* control = mCapturedControl;
  if (!control)
    return;
  control->OnMouseUp(x, y, mod);
  // The handler may have released the capture or removed the control, which ends the gesture
  // already; only a still-captured control is finished here.
  if (mCapturedControl == control)
  {
    EndGesture(control);
    mCapturedControl = nullptr;
    HideMouseCursor(false);
  }
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  EventScope scope(*this);
  if (IsPopupMenuOpen())
  {
    mPopupMenu->OnMouseOver(x, y, mod);
    return;
  }
  // An open menu treats drags as hover; a drag of zero distance is ignored.
  if (mCapturedControl && (dX != 0.f || dY != 0.f))
    mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  EventScope scope(*this);
  // The first press of this double click opened a text entry or a menu: the second press leaves
  // it as it opened (the entry's text selected, the menu open), as one click would.
  if (std::exchange(mPressOpenedOverlay, false) && (IsTextEntryOpen() || IsPopupMenuOpen()))
    return;
  IControl* control = (IsPopupMenuOpen() || IsTextEntryOpen()) ? nullptr : GetMouseControl(x, y);
  // With no control hit, an overlay open, or double clicks counting as single, the press goes
  // through OnMouseDown with its usual gesture and overlay routing.
  if (!control || control->GetMouseDblAsSingleClick())
  {
    OnMouseDown(x, y, mod);
    return;
  }
  mMouseDownX = x;
  mMouseDownY = y;
  // No gesture is begun: the flag stays false, so the mouse up ends none.
  ReleaseMouseCapture();
  mCapturedControl = control;
  control->OnMouseDblClick(x, y, mod);
}

void IGraphics::SetMouseOverControl(IControl* control, float x, float y, const IMouseMod& mod)
{
  // Out is sent only when the hovered control changes; over is sent on every move.
  if (mMouseOverControl && mMouseOverControl != control)
    mMouseOverControl->OnMouseOut();
  mMouseOverControl = control;
  if (control)
    control->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  EventScope scope(*this);
  if (IsPopupMenuOpen())
  {
    mPopupMenu->OnMouseOver(x, y, mod);
    return;
  }
  // The hovered control does not change during a drag.
  if (mCapturedControl)
    return;
  SetMouseOverControl(GetMouseControl(x, y), x, y, mod);
}

void IGraphics::OnMouseOut()
{
  EventScope scope(*this);
  if (mMouseOverControl)
    mMouseOverControl->OnMouseOut();
  mMouseOverControl = nullptr;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  EventScope scope(*this);
  // The wheel is ignored while an overlay is open or a drag holds a gesture.
  if (IsPopupMenuOpen() || IsTextEntryOpen() || mCapturedControl)
    return;
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return;
  BeginGesture(control);
  control->OnMouseWheel(x, y, mod, delta);
  if (control->IsAttached())
    EndGesture(control);
  // The flag is cleared on both paths, so no later EndGesture ends this wheel's gesture.
  mCaptureGestureOpen = false;
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  EventScope scope(*this);
  // Order: the text entry, the menu, the focused control, then the control under the pointer.
  if (IsTextEntryOpen())
    return mTextEntry->OnKeyDown(x, y, key);
  if (IsPopupMenuOpen())
    return mPopupMenu->OnKeyDown(x, y, key);
  if (OnFocusKeyDown(key))
    return true;
  if (IControl* control = GetMouseControl(x, y))
    return control->OnKeyDown(x, y, key);
  return false;
}

bool IGraphics::OnFocusKeyDown(const IKeyPress& key)
{
  // With key.C or key.A set, focus handling is skipped entirely, Tab included.
  if (key.C || key.A)
    return false;
  // key.S set moves backwards.
  if (key.VK == kVK_TAB)
    return MoveFocus(key.S ? -1 : 1);
  IControl* focused = mFocusedControl;
  // A focused control that is no longer a stop takes no keys; they fall to the control under the
  // pointer.
  if (!focused || !focused->IsKeyFocusStop())
    return false;
  if (key.VK == kVK_ESCAPE)
    return SetFocusedControl(nullptr);
  // A drag holds a gesture open on its control: no key starts another one meanwhile.
  if (mCapturedControl)
    return false;
  // A click key presses at the focus rectangle's centre: 10..50 by 20..40 gives (30, 30).
  if (IsClickKey(key))
  {
    // A key's click happens at the control's centre (where a splash starts or a menu opens).
    const IRECT r = focused->GetFocusRECT();
    mMouseDownX = r.MW();
    mMouseDownY = r.MH();
  }
  return focused->OnFocusKeyDown(key);
}

// ---- keyboard focus ----

bool IGraphics::SetFocusedControl(IControl* control)
{
  // Only an attached control that is a stop takes the focus; null always succeeds and hides the
  // ring.
  if (control && (GetControlIdx(control) < 0 || !control->IsKeyFocusStop()))
    return false;
  // The next frame redraws where the ring was and where it goes (CollectRegion).
  mFocusedControl = control;
  return true;
}

bool IGraphics::MoveFocus(int direction)
{
  const int n = NControls();
  const int step = direction < 0 ? -1 : 1;
  int idx = mFocusedControl ? GetControlIdx(mFocusedControl) : -1;
  // Without a focus the search starts just outside the list, so the first try is index 0 forwards
  // or n-1 backwards.
  if (idx < 0)
    idx = step > 0 ? -1 : n;
  // At most n tries, so the search stops when no control is a stop; with no controls the loop
  // never runs and no modulo by zero happens.
  for (int tries = 0; tries < n; ++tries)
  {
    // Adding n keeps the index non-negative going backwards: at 0 of 5 it wraps to 4.
    idx = (idx + step + n) % n;
    if (mControls[static_cast<size_t>(idx)]->IsKeyFocusStop())
      return SetFocusedControl(mControls[static_cast<size_t>(idx)].get());
  }
  return false;
}

void IGraphics::SetFocusRingStyle(const IColor& color, float thickness, float gap)
{
  mFocusRingColor = color;
  // Non-finite or negative sizes become 0.
  mFocusRingThickness = std::isfinite(thickness) ? std::max(0.f, thickness) : 0.f;
  mFocusRingGap = std::isfinite(gap) ? std::max(0.f, gap) : 0.f;
  // The old ring's area is repainted; the new style shows from the next frame.
  AddDirtyRegion(mDrawnFocusRing);
}

// The minimum is in device pixels, so it is divided by the total scale into points: at scale 2 it
// covers half as many points.
float IGraphics::FocusRingWidth() const { return std::max(mFocusRingThickness, kMinFocusRingPixels / GetTotalScale()); }

IRECT IGraphics::GetFocusRingRECT() const
{
  if (!mFocusedControl || !mFocusedControl->IsKeyFocusStop())
    return {};
  // Padded by the gap plus the full width: the outer edge of the stroke.
  return mFocusedControl->GetFocusRECT().GetPadded(mFocusRingGap + FocusRingWidth());
}

void IGraphics::DrawFocusRing()
{
  // A rounded rectangle whose corners are as round as its shorter side allows: a circle round a
  // square knob, a pill round a caption or a lever.
  const float width = FocusRingWidth();
  // The path runs midway through the stroke, so it covers from the gap out to gap plus width.
  const IRECT path = mFocusedControl->GetFocusRECT().GetPadded(mFocusRingGap + 0.5f * width);
  // A 40 by 40 path has radius 20, a circle; 80 by 20 gives radius 10, a pill.
  mCanvas->DrawRoundRect(mFocusRingColor, path, 0.5f * std::min(path.W(), path.H()), width);
}

void IGraphics::ReleaseMouseCapture()
{
  if (mCapturedControl)
  {
    // Ending the gesture and showing the cursor again undo what a press and drag may have done.
    EndGesture(mCapturedControl);
    mCapturedControl = nullptr;
    HideMouseCursor(false);
  }
  // Cleared even with nothing captured, so a stray flag never ends a later gesture.
  mCaptureGestureOpen = false;
}

// ---- text entry and menus ----

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx)
{
  EventScope scope(*this);
  // One overlay at a time; the capture is released so a running drag's gesture ends before the
  // entry opens.
  mPopupMenu->Close();
  mTextEntry->Close();
  ReleaseMouseCapture();
  mTextEntry->Open(control, text, bounds, str ? str : "", valIdx);
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  EventScope scope(*this);
  mTextEntry->Close();
  mPopupMenu->Close();
  ReleaseMouseCapture();
  mPopupMenu->Open(control, menu, bounds, valIdx);
}

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param)
    return;
  // Parameters with display texts, except double ones, get a menu; the item whose value equals the
  // current value is checked.
  if (param->NDisplayTexts() > 0 && param->Type() != IParam::kTypeDouble)
  {
    IPopupMenu& menu = mPopupMenu->PromptMenu();
    menu.Clear();
    for (int i = 0; i < param->NDisplayTexts(); ++i)
    {
      double value = 0.0;
      const char* text = param->GetDisplayTextAtIdx(i, &value);
      menu.AddItem(text, -1, value == param->Value() ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
    }
    CreatePopupMenu(control, menu, bounds, valIdx);
    return;
  }
  // Otherwise a text entry opens in the control's text style, filled with the parameter's display
  // string.
  CreateTextEntry(control, control.GetText(), bounds, param->GetDisplay().c_str(), valIdx);
}

bool IGraphics::IsTextEntryOpen() const { return mTextEntry->IsOpen(); }
bool IGraphics::IsPopupMenuOpen() const { return mPopupMenu->IsOpen(); }

void IGraphics::DismissOverlays()
{
  mTextEntry->Close();
  mPopupMenu->Close();
}

// ---- addresses ----

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char*)
{
  // An address that IsOpenableURL refuses is not opened; otherwise the context's opener is used
  // when set, else a spawned one.
  if (!IsOpenableURL(url))
    return false;
  return mURLOpener ? mURLOpener(url) : SpawnURLOpener(url);
}
