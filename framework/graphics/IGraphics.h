// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graphics context of an editor: the controls in attach order (drawing order, and the
// reverse of hit order), their tags and groups, mouse and key dispatch, the keyboard focus and its
// ring, dirty tracking and frames, draw scale and screen scale, text entry and popup menus, bitmaps
// and fonts from the embedded resources, and the drawing calls controls use.
//
// The context draws into an off-screen image (the backing store); a window (x11/) shows it and
// feeds it events, and tests or the snapshot tool read or save it directly. All coordinates are
// points at scale 1. Everything runs on the user-interface thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/EmbeddedResource.h"
#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IRECT.h"
#include "framework/graphics/IText.h"

class CairoCanvas;
class FontFace;
class IGEditorDelegate;
class IPopupMenu;
class IPopupMenuControl;
class ITextEntryControl;

enum class EUIResizerMode { Scale, Size };

// What the last frames drew, for tests and benchmarks.
struct IDrawStats
{
  long frames = 0;          // frames that drew anything
  long fullRepaints = 0;    // of those, frames that repainted the whole editor
  long controlDraws = 0;    // Draw calls of controls (overlays included)
  std::vector<IRECT> lastRegion; // rectangles redrawn by the last frame that drew, in points
};

class IGraphics
{
public:
  // width and height in points at scale 1; fps the redraw rate; scale the initial draw scale.
  IGraphics(IGEditorDelegate* delegate, int width, int height, int fps = kDefaultFps, float scale = 1.f);
  ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate* GetDelegate() const { return mDelegate; }

  // ---- resources ----
  // The embedded files bitmaps and fonts are loaded from.
  void SetResourceTable(ResourceTable table) { mResources = table; }
  // Loads a font file ("Roboto-Regular.ttf", resource "ROBOTO-REGULAR.TTF" of type "TTF") under an id.
  // False, with a message on stderr, when it is missing or unreadable; texts in that font draw nothing.
  bool LoadFont(const char* fontID, const char* fileName);
  // Loads a film strip of nStates frames. targetScale 2 asks for the "@2X" resource; 0 chooses by
  // the screen scale. A missing or undecodable image gives an empty bitmap (and a message on stderr).
  IBitmap LoadBitmap(const char* fileName, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);

  // ---- controls ----
  // Takes ownership; the control is drawn over every earlier one. Returns the control.
  IControl* AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  template <class T>
  T* AttachControl(std::unique_ptr<T> control, int tag = kNoTag, const char* group = "")
  {
    T* c = control.release();
    AttachControl(static_cast<IControl*>(c), tag, group);
    return c;
  }
  // The corner resizer in the bottom-right corner (size points square, inset by one point).
  void AttachCornerResizer(EUIResizerMode mode = EUIResizerMode::Scale, bool layoutOnResize = false,
                           const IColor& color = COLOR_TRANSLUCENT_BLACK, const IColor& mouseOverColor = COLOR_BLACK,
                           const IColor& dragColor = COLOR_BLACK, float size = 20.f);
  // The drawn text entry and popup menu always exist; these keep the layout's calls explicit.
  void AttachTextEntryControl() {}
  void AttachPopupMenuControl() {}

  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  int GetControlIdx(const IControl* control) const;
  // The control attached under tag, or null.
  IControl* GetControlWithTag(int tag) const;
  // Removes and destroys a control (and its children). Safe from inside that control's own handlers:
  // the object lives until the current event returns.
  void RemoveControl(IControl* control);
  void RemoveControlWithTag(int tag);
  void RemoveAllControls();
  void ForAllControls(const std::function<void(IControl&)>& func);
  void ForControlInGroup(const char* group, const std::function<void(IControl&)>& func);
  void ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func);
  // Gives every other control of the caller's parameter the parameter's new value.
  void UpdatePeers(IControl* caller, int valIdx);

  // ---- geometry and scale ----
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  IRECT GetBounds() const { return {0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)}; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  // Points to pixels: draw scale times screen scale.
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  // The window in pixels: int(screen scale * int(size * draw scale)).
  int WindowWidth() const;
  int WindowHeight() const;
  int FPS() const { return mFPS; }
  // New size (points) and draw scale. Does nothing when both are unchanged; otherwise repaints
  // everything and, with needsPlatformResize, tells the window to follow.
  void Resize(int width, int height, float scale, bool needsPlatformResize = true);
  void SetScreenScale(float scale);
  void SetScaleLimits(float minScale, float maxScale) { mMinScale = minScale; mMaxScale = maxScale; }
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  // Called after Resize or SetScreenScale changed the window's pixel size (a window resizes itself).
  void SetWindowResizeFunction(std::function<void(int pixelWidth, int pixelHeight)> func) { mWindowResizeFunc = std::move(func); }
  // Called when a control asks for the pointer to be hidden during a drag (or shown again).
  void SetCursorHideFunction(std::function<void(bool hide)> func) { mCursorHideFunc = std::move(func); }
  void HideMouseCursor(bool hide);

  // ---- frames ----
  void SetAllControlsDirty();
  void SetAllControlsClean();
  // Marks an area for redraw without a control (for example where a removed control was).
  void SetRegionDirty(const IRECT& r);
  // One frame: steps animations, then redraws the dirty area (everything after open, resize or a
  // scale change). Returns the redrawn rectangles in points; empty when nothing was dirty.
  const std::vector<IRECT>& Frame();
  const IDrawStats& GetDrawStats() const { return mStats; }
  void ResetDrawStats() { mStats = {}; }
  // The time animations are measured by, in milliseconds (steady clock unless replaced, for tests).
  double GetTimeMs() const;
  void SetClock(std::function<double()> clock) { mClock = std::move(clock); }
  // Base colour of areas no control covers.
  void SetBackgroundColor(const IColor& color) { mBackgroundColor = color; }
  // The backing store.
  const CairoCanvas& GetCanvas() const { return *mCanvas; }

  // ---- events (points) ----
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  // The second press of a double click. When the first press opened the text entry or a menu,
  // it does nothing; otherwise the control's double click, or a press where double clicks count
  // as single ones.
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  // A key: to the open text entry or menu, which take every key; else Tab and Escape move or leave
  // the keyboard focus, and the focused control takes the keys it uses; any other key goes to the
  // control under the pointer (x, y). True when a control or the focus used it.
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  // The topmost visible, enabled control under the point that takes the mouse, or null.
  IControl* GetMouseControl(float x, float y) const;
  // Ends the current drag: later moves and the release go nowhere.
  void ReleaseMouseCapture();
  IControl* GetCapturedControl() const { return mCapturedControl; }
  void GetMouseDownPoint(float& x, float& y) const { x = mMouseDownX; y = mMouseDownY; }

  // ---- keyboard focus ----
  // Tab moves the focus to the next stop in attach order (IControl::IsKeyFocusStop), Shift+Tab
  // to the previous, both wrapping round and starting at the first or the last; Escape leaves it.
  // While a control has the focus, a press on another stop moves the focus there. A ring round
  // the focused control (IControl::GetFocusRECT) shows it, drawn over the controls and under the
  // text entry and menus; its area is redrawn when the focus moves or the control redraws.
  IControl* GetFocusedControl() const { return mFocusedControl; }
  // Gives the focus to a stop, or to none with null; false, leaving the focus, for any other control.
  bool SetFocusedControl(IControl* control);
  // Moves the focus to the next (direction > 0) or previous stop; false when there is none.
  bool MoveFocus(int direction);
  // The ring's colour, line width and gap from the control in points; the line is never thinner
  // than 1.5 pixels, so it shows at every scale.
  void SetFocusRingStyle(const IColor& color, float thickness, float gap);
  // The area the ring covers in points, empty while no visible stop has the focus.
  IRECT GetFocusRingRECT() const;

  // ---- text entry and menus ----
  // Opens the text entry over bounds with str selected; Return or a click outside commits
  // (control.OnTextEntryCompletion), Escape abandons.
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str = "", int valIdx = 0);
  // Opens the drawn menu below bounds (above when there is no room); the choice reaches the menu's
  // function and control.OnPopupMenuSelection, a dismissal only the latter, with a null menu.
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, float x, float y, int valIdx = 0)
  {
    CreatePopupMenu(control, menu, IRECT(x, y, x, y), valIdx);
  }
  // A parameter's value asked for: a menu of its display texts for an enumeration, else a text entry.
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);
  bool IsTextEntryOpen() const;
  bool IsPopupMenuOpen() const;
  ITextEntryControl& GetTextEntryControl() const { return *mTextEntry; }
  IPopupMenuControl& GetPopupMenuControl() const { return *mPopupMenu; }
  // Closes an open text entry or menu without a result (the editor closes).
  void DismissOverlays();

  // ---- addresses ----
  // Opens the address in the desktop's browser (xdg-open, started without a shell). The message
  // arguments are accepted for the callers' sake; no dialog is shown.
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr);
  // Replaces the opener (tests).
  void SetURLOpener(std::function<bool(const char* url)> opener) { mURLOpener = std::move(opener); }

  // ---- drawing calls for controls (points) ----
  void FillRect(const IColor& color, const IRECT& r);
  void DrawRect(const IColor& color, const IRECT& r, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius);
  void DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, float thickness = 1.f);
  void FillEllipse(const IColor& color, const IRECT& r);
  void DrawEllipse(const IColor& color, const IRECT& r, float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, float thickness = 1.f);
  // A line along angleDeg (0 straight up, clockwise) from radius rMin to rMax around (cx, cy):
  // a point at radius r is (cx + r cos(angle - 90°), cy + r sin(angle - 90°)).
  void DrawRadialLine(const IColor& color, float cx, float cy, float angleDeg, float rMin, float rMax,
                      float thickness = 1.f);
  // Arcs from fromDeg to toDeg in the same angle convention.
  void DrawArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg, float thickness = 1.f);
  void FillArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg);
  // Frame (0-based) of a film strip with its top-left corner at dest's; clipped to dest.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame = 0);
  // The whole bitmap centred on (cx, cy), turned clockwise by angleDeg.
  void DrawRotatedBitmap(const IBitmap& bitmap, float cx, float cy, float angleDeg);
  void DrawText(const IText& text, std::string_view str, const IRECT& bounds);
  // Width and height the text takes, in points; r is set to that size around its own centre.
  float MeasureText(const IText& text, std::string_view str, IRECT& r) const;
  // The face loaded under an id, or null.
  const FontFace* GetFont(const std::string& fontID) const;
  // The id of some loaded font (menus fall back to it), or null when none is loaded.
  const char* GetAnyFontID() const;

private:
  friend class IControl;

  struct EventScope;
  void AddDirtyRegion(const IRECT& r);
  void CollectRegion(std::vector<IRECT>& region, const IRECT& focusRing);
  void DrawRegion(const std::vector<IRECT>& region);
  void RecreateCanvas();
  void DestroyPendingControls();
  void DetachControl(IControl* control);
  void BeginGesture(IControl* control);
  void EndGesture(IControl* control);
  void SetMouseOverControl(IControl* control, float x, float y, const IMouseMod& mod);
  bool OnFocusKeyDown(const IKeyPress& key);
  float FocusRingWidth() const;
  void DrawFocusRing();

  IGEditorDelegate* mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  float mMinScale = kDefaultMinDrawScale;
  float mMaxScale = kDefaultMaxDrawScale;
  ResourceTable mResources;
  std::map<std::string, std::shared_ptr<FontFace>> mFonts;
  std::vector<std::unique_ptr<IControl>> mControls;
  std::vector<std::unique_ptr<IControl>> mPendingDelete;
  int mEventDepth = 0;
  std::unique_ptr<ITextEntryControl> mTextEntry;
  std::unique_ptr<IPopupMenuControl> mPopupMenu;
  std::unique_ptr<CairoCanvas> mCanvas;
  std::vector<IRECT> mExtraDirty;
  std::vector<IRECT> mLastRegion;
  bool mFullRepaint = true;
  IDrawStats mStats;
  IColor mBackgroundColor = COLOR_BLACK;
  IControl* mCapturedControl = nullptr;
  bool mCaptureGestureOpen = false;
  IControl* mMouseOverControl = nullptr;
  IControl* mFocusedControl = nullptr;
  // Where the ring was last drawn (points), to redraw that area when it moves or goes.
  IRECT mDrawnFocusRing;
  IColor mFocusRingColor{255, 60, 110, 200};
  float mFocusRingThickness = 2.f;
  float mFocusRingGap = 2.f;
  // The last press opened the text entry or a menu (a double click's second press must not reach it).
  bool mPressOpenedOverlay = false;
  float mMouseDownX = 0.f;
  float mMouseDownY = 0.f;
  std::function<double()> mClock;
  std::function<bool(const char*)> mURLOpener;
  std::function<void(int, int)> mWindowResizeFunc;
  std::function<void(bool)> mCursorHideFunc;
};
