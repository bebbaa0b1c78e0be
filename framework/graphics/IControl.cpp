// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IControl.h"

#include <algorithm>

#include "framework/graphics/IGEditorDelegate.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/KeyStep.h"
#include "framework/graphics/ParamTextInput.h"
#include "framework/graphics/IVectorBase.h"
#include "framework/plug/IParam.h"

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
  : mRECT(bounds), mTargetRECT(bounds), mVals{Val{paramIdx, 0.0}}, mActionFunc(std::move(actionFunc))
{
}

IControl::IControl(const IRECT& bounds, const std::vector<int>& params, IActionFunction actionFunc)
  : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc))
{
  // One value slot per parameter index, in order. An empty list still gets one default-constructed
  // slot, so NVals is at least 1.
  for (int p : params)
    mVals.push_back({p, 0.0});
  if (mVals.empty())
    mVals.push_back({});
}

IControl::~IControl() = default;

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseDblClick(float, float, const IMouseMod&) { SetValueToDefault(); }

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  // Redraws only when the hover state changes, and never triggers the action.
  if (!mMouseIsOver)
  {
    mMouseIsOver = true;
    SetDirty(false);
  }
}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
  {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}
bool IControl::OnKeyDown(float, float, const IKeyPress&) { return false; }

bool IControl::OnFocusKeyDown(const IKeyPress& key)
{
  const IParam* param = GetParam();
  // Declined, and left to other handlers, when the control has no parameter or the key has C or A
  // set.
  if (!param || key.C || key.A)
    return false;
  double next = GetValue();
  // Home or Delete restores the parameter's default; a step from KeyStepRequest moves the
  // normalized value; any other key returns false. The value is written only if it changed, but
  // true comes back for every handled key.
  if (key.VK == kVK_HOME || key.VK == kVK_DELETE)
    next = param->ToNormalized(param->GetDefault());
  else if (const IKeyStepRequest step = KeyStepRequest(key); step.direction != 0)
    next = StepNormalizedValue(*param, GetValue(), step);
  else
    return false;
  if (next != GetValue())
    SetValueFromUserInput(next);
  return true;
}

bool IControl::IsKeyFocusStop() const
{
  return mWantsKeyFocus && mAttached && !mHide && !mDisabled && !mIgnoreMouse && HasKeyAction();
}
void IControl::OnMsgFromDelegate(int, int, const void*) {}
void IControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  // A menu of the parameter's display texts (PromptUserInput): item i is display text i.
  const IParam* param = GetParam(valIdx);
  if (!menu || !param)
    return;
  double value = 0.0;
  // The chosen item is looked up as a display text; if GetDisplayTextAtIdx fails, the value is
  // left unchanged.
  if (param->GetDisplayTextAtIdx(menu->GetChosenItemIdx(), &value))
    SetValueFromUserInput(param->ToNormalized(value), valIdx);
}

void IControl::OnTextEntryCompletion(const char* str, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  double value = 0.0;
  // Text that ParamValueFromText cannot read leaves the value unchanged.
  if (param && ParamValueFromText(*param, str, value))
    SetValueFromUserInput(param->ToNormalized(value), valIdx);
}

void IControl::OnEndAnimation()
{
  // The function is cleared before the end action runs, so that action can start a new animation
  // without it being wiped out.
  mAnimationFunc = nullptr;
  SetDirty(false);
  if (mAnimationEndActionFunc)
    mAnimationEndActionFunc(this);
}

int IControl::GetParamIdx(int valIdx) const
{
  // An out-of-range valIdx gives kNoParameter here; GetValue then returns 0.0, and SetValue and
  // SetParamIdx do nothing.
  return valIdx >= 0 && valIdx < NVals() ? mVals[static_cast<size_t>(valIdx)].paramIdx : kNoParameter;
}

void IControl::SetParamIdx(int paramIdx, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals())
    mVals[static_cast<size_t>(valIdx)].paramIdx = paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  const IGEditorDelegate* delegate = GetDelegate();
  // nullptr for an unattached control (no delegate), an unbound slot, or an index at or beyond
  // NParams.
  if (paramIdx < 0 || !delegate || paramIdx >= delegate->NParams())
    return nullptr;
  return delegate->GetParam(paramIdx);
}

double IControl::GetValue(int valIdx) const
{
  return valIdx >= 0 && valIdx < NVals() ? mVals[static_cast<size_t>(valIdx)].value : 0.0;
}

void IControl::SetValue(double value, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals())
    mVals[static_cast<size_t>(valIdx)].value = value;
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // A value from the delegate only redraws, never calling SetDirty(true), so it is not sent back
  // to the host and the action function does not run.
  if (GetValue(valIdx) != value)
  {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  IGEditorDelegate* delegate = GetDelegate();
  const int paramIdx = GetParamIdx(valIdx);
  // Begin and End bracket both the new value and its sending in SetDirty, so the host sees one
  // change from the UI; an unbound slot skips them.
  if (delegate && paramIdx >= 0)
    delegate->BeginInformHostOfParamChangeFromUI(paramIdx);
  SetValue(value, valIdx);
  SetDirty(true, valIdx);
  if (delegate && paramIdx >= 0)
    delegate->EndInformHostOfParamChangeFromUI(paramIdx);
}

void IControl::SetValueToDefault(int valIdx)
{
  for (int v = 0; v < NVals(); ++v)
  {
    // kNoValIdx selects every slot; slots without a parameter are skipped.
    if (valIdx != kNoValIdx && v != valIdx)
      continue;
    const IParam* param = GetParam(v);
    if (!param)
      continue;
    SetValueFromUserInput(param->ToNormalized(param->GetDefault()), v);
  }
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  // mDirty is always set. With triggerAction, each selected bound slot's value goes to the
  // delegate, then its peers are updated, then the action function runs once. Example: slots bound
  // to parameters 3 and -1 with kNoValIdx send only parameter 3 and update peers of slot 0 only.
  mDirty = true;
  if (!triggerAction)
    return;
  if (IGEditorDelegate* delegate = GetDelegate())
  {
    for (int v = 0; v < NVals(); ++v)
    {
      if ((valIdx != kNoValIdx && v != valIdx) || GetParamIdx(v) < 0)
        continue;
      delegate->SendParameterValueFromUI(GetParamIdx(v), GetValue(v));
    }
  }
  if (mGraphics)
  {
    for (int v = 0; v < NVals(); ++v)
    {
      if ((valIdx == kNoValIdx || v == valIdx) && GetParamIdx(v) >= 0)
        mGraphics->UpdatePeers(this, v);
    }
  }
  if (mActionFunc)
    mActionFunc(this);
}

void IControl::SetRECT(const IRECT& r)
{
  if (mGraphics)
    mGraphics->SetRegionDirty(mRECT);
  mRECT = r;
  SetDirty(false);
}

void IControl::FitDrawRectToText(const IText& text, std::string_view str)
{
  if (!mGraphics)
    return;
  // mTargetRECT is the least size: the measured text can only grow the draw rect, and an empty
  // string gives back mTargetRECT.
  IRECT measured = mTargetRECT;
  if (!str.empty())
    mGraphics->MeasureText(text, str, measured);
  const IRECT r = mTargetRECT.Union(measured);
  if (r != mRECT)
    SetRECT(r);
}

void IControl::Hide(bool hide)
{
  if (mHide != hide)
  {
    mHide = hide;
    SetDirty(false);
  }
}

void IControl::SetDisabled(bool disabled)
{
  if (mDisabled != disabled)
  {
    mDisabled = disabled;
    SetDirty(false);
  }
}

void IControl::SetAnimation(IAnimationFunction f, double durationMs)
{
  mAnimationFunc = std::move(f);
  // A null function becomes a no-op, so Animate still runs the timer and OnEndAnimation fires
  // after durationMs; the click action functions below rely on this by passing nullptr.
  if (!mAnimationFunc)
    mAnimationFunc = [](IControl*) {};
  mAnimationStartMs = mGraphics ? mGraphics->GetTimeMs() : 0.0;
  mAnimationDurationMs = durationMs;
  SetDirty(false);
}

double IControl::GetAnimationProgress() const
{
  if (!mAnimationFunc || !mGraphics)
    return 0.0;
  // A zero or negative duration counts as finished at once. Example: start 1000 ms, duration 200
  // ms, now 1100 ms gives 0.5.
  if (mAnimationDurationMs <= 0.0)
    return 1.0;
  return std::clamp((mGraphics->GetTimeMs() - mAnimationStartMs) / mAnimationDurationMs, 0.0, 1.0);
}

void IControl::Animate()
{
  if (!mAnimationFunc)
    return;
  // On the call that reaches the end, OnEndAnimation runs instead of the animation function.
  if (GetAnimationProgress() >= 1.0)
  {
    OnEndAnimation();
    return;
  }
  mAnimationFunc(this);
  SetDirty(false);
}

IGEditorDelegate* IControl::GetDelegate() const { return mGraphics ? mGraphics->GetDelegate() : nullptr; }

void IControl::SetGraphicsAndTag(IGraphics* g, int tag, const char* group)
{
  mGraphics = g;
  // Passing nullptr detaches the control; a null group is stored as empty.
  mAttached = g != nullptr;
  mTag = tag;
  mGroup = group ? group : "";
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  // Prompts only when attached, enabled and bound to a parameter.
  if (mGraphics && !mDisabled && GetParam(valIdx))
    mGraphics->PromptUserInput(*this, bounds, valIdx);
}

void DefaultClickActionFunc(IControl* caller) { caller->SetAnimation(nullptr, kDefaultAnimationDurationMs); }

void SplashClickActionFunc(IControl* caller)
{
  // Only vector controls get a splash point: the mouse-down point, or 0,0 without a context.
  if (auto* vector = dynamic_cast<IVectorBase*>(caller))
  {
    float x = 0.f;
    float y = 0.f;
    if (IGraphics* g = caller->GetUI())
      g->GetMouseDownPoint(x, y);
    vector->SetSplashPoint(x, y);
  }
  caller->SetAnimation(nullptr, kDefaultAnimationDurationMs);
}

// An action that does nothing.
void EmptyClickActionFunc(IControl*) {}
