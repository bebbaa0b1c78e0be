// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every control: bounds, bound parameter and value, tag and group, visibility,
// mouse and key handlers, dirty state, click action and animation.
//
// Values are normalized (0..1) for a parameter. A control changed by the user marks itself
// dirty with its action (SetDirty(true)), which sends the value to the plug-in through the
// editor delegate, updates the other controls of the same parameter and runs the click action.
// Everything here runs on the user-interface thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/IGraphicsConstants.h"
#include "framework/graphics/IMouseMod.h"
#include "framework/graphics/IRECT.h"
#include "framework/graphics/IText.h"

class IControl;
class IGraphics;
class IGEditorDelegate;
class IParam;
class IPopupMenu;

// A click action, run when the control is changed by the user.
using IActionFunction = std::function<void(IControl* caller)>;
// An animation step, run every frame while the animation lasts; progress from 0 to 1.
using IAnimationFunction = std::function<void(IControl* caller)>;

class IControl
{
public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  // A control with several values, one per parameter index given (kNoParameter for none).
  IControl(const IRECT& bounds, const std::vector<int>& params, IActionFunction actionFunc = nullptr);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual void Draw(IGraphics& g) = 0;

  // Mouse handlers, coordinates in points. The defaults do nothing, except a double click,
  // which sets the default value (or acts as a click where double clicks count as single ones).
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // A key while no control has the keyboard focus, with the pointer over this one; true when used.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  // A key while this control has the keyboard focus (Tab and Escape stay with the context); true
  // when used. The default changes the parameter of value 0: the arrows and Page Up/Down step it
  // (KeyStep.h), Home and Delete set its default as a double click on a knob does, each change a
  // complete gesture (begin, change, end) and none at the end of the range. The classes that act
  // on a click add what Space and Return do.
  virtual bool OnFocusKeyDown(const IKeyPress& key);

  // Once attached to a context (tag and group set, GetUI valid).
  virtual void OnAttached() {}
  // After the context changed its size or scale.
  virtual void OnResize() {}
  virtual void OnRescale() {}
  // A message from the plug-in for this control's tag.
  virtual void OnMsgFromDelegate(int msgTag, int dataSize, const void* data);
  // A menu this control opened closed: the menu, or null when it was dismissed.
  virtual void OnPopupMenuSelection(IPopupMenu* menu, int valIdx);
  // A text entry this control opened was committed.
  virtual void OnTextEntryCompletion(const char* str, int valIdx);
  // The running animation ended: clears it and runs the animation-end action.
  virtual void OnEndAnimation();

  // Whether the point hits the control (its target rectangle by default).
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }

  // ---- values ----
  int NVals() const { return static_cast<int>(mVals.size()); }
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  // The bound parameter, through the editor delegate; null without one.
  const IParam* GetParam(int valIdx = 0) const;
  double GetValue(int valIdx = 0) const;
  void SetValue(double value, int valIdx = 0);
  // A value from the plug-in: stored, and the control redrawn if it changed; no action runs.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // A value the user chose (menu, text entry): stored and sent as a complete gesture.
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  // The parameter's default (0 without a parameter), as a complete gesture.
  virtual void SetValueToDefault(int valIdx = kNoValIdx);

  // Marks the control for redraw; with triggerAction also sends its value(s) to the plug-in,
  // updates the other controls of the same parameter and runs the action.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  bool IsDirty() const { return mDirty; }
  void SetClean() { mDirty = false; }

  // ---- geometry ----
  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetRECT(const IRECT& r);
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  void SetTargetAndDrawRECTs(const IRECT& r) { mRECT = r; mTargetRECT = r; OnResize(); }
  // A text wider or taller than the target rectangle is drawn whole: the drawing area becomes the
  // target grown around its centre to take str in text in (the target itself when it fits), and
  // the area it leaves is redrawn. The area that takes the mouse stays. Needs the context.
  void FitDrawRectToText(const IText& text, std::string_view str);

  // The control's text style (text controls draw with it; the text entry and menus it opens use it).
  const IText& GetText() const { return mText; }
  virtual void SetText(const IText& text) { mText = text; SetDirty(false); }

  // ---- identity and state ----
  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  bool IsHidden() const { return mHide; }
  virtual void Hide(bool hide);
  bool IsDisabled() const { return mDisabled; }
  virtual void SetDisabled(bool disabled);
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void SetParent(IControl* parent) { mParent = parent; }
  // False once the control was removed from its context (it may still be running a handler).
  bool IsAttached() const { return mAttached; }
  IControl* GetParent() const { return mParent; }

  // ---- actions and animation ----
  void SetActionFunction(IActionFunction f) { mActionFunc = std::move(f); }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }
  void SetAnimationEndActionFunction(IActionFunction f) { mAnimationEndActionFunc = std::move(f); }
  // Starts an animation of the given length; the context steps it every frame.
  void SetAnimation(IAnimationFunction f, double durationMs);
  bool GetAnimationRunning() const { return mAnimationFunc != nullptr; }
  // 0 at the start, 1 at the end, 0 without an animation.
  double GetAnimationProgress() const;
  // Called by the context each frame: steps the animation and ends it when its time is up.
  void Animate();

  // ---- keyboard focus ----
  // Whether Tab stops at this control. Controls that take a value or act on a press want it
  // (knobs, switches, captions, radio buttons, buttons, editable texts); a layout turns it off
  // for a control that only draws part of a stack another control of the stack takes keys for.
  bool GetWantsKeyFocus() const { return mWantsKeyFocus; }
  void SetWantsKeyFocus(bool wants) { mWantsKeyFocus = wants; }
  // Whether Tab stops here now: wanted, with something for keys to do, attached, visible, enabled
  // and taking the mouse.
  bool IsKeyFocusStop() const;
  // The area the focus ring goes round: what the control draws and what takes the mouse.
  virtual IRECT GetFocusRECT() const { return mRECT.Union(mTargetRECT); }

  // ---- context ----
  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const;
  // Called by the context when it attaches and removes the control.
  void SetGraphicsAndTag(IGraphics* g, int tag, const char* group);
  void SetDetached() { mAttached = false; }

  // Opens the context's text entry or value menu for this control's parameter.
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

protected:
  // Whether keys have something to do here: by default, a parameter to change.
  virtual bool HasKeyAction() const { return GetParam() != nullptr; }

  IRECT mRECT;
  IRECT mTargetRECT;
  IText mText;
  bool mIgnoreMouse = false;
  bool mDblAsSingleClick = false;
  bool mMouseIsOver = false;
  bool mWantsKeyFocus = false;
  // Set while the user drags this control; vector controls draw the pressed look.
  bool mMouseDown = false;

private:
  struct Val
  {
    int paramIdx = kNoParameter;
    double value = 0.0;
  };

  std::vector<Val> mVals;
  IGraphics* mGraphics = nullptr;
  IControl* mParent = nullptr;
  int mTag = kNoTag;
  std::string mGroup;
  bool mAttached = false;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  IActionFunction mActionFunc;
  IActionFunction mAnimationEndActionFunc;
  IAnimationFunction mAnimationFunc;
  double mAnimationStartMs = 0.0;
  double mAnimationDurationMs = 0.0;
};

// Click actions the framework offers.
// Plays the short default animation (buttons return to off when it ends).
void DefaultClickActionFunc(IControl* caller);
// Plays the 100 ms splash from the mouse-down point on a vector control.
void SplashClickActionFunc(IControl* caller);
// Does nothing.
void EmptyClickActionFunc(IControl* caller);
