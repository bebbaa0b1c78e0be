// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IVKnobControl.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"
#include "framework/plug/IParam.h"

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, float aMin, float aMax, float aAnchor,
                             EDirection direction, double gearing, float trackSize)
  : IKnobControlBase(bounds, paramIdx, direction, gearing), IVectorBase(style, false, valueInWidget),
    mValueIsEditable(valueIsEditable), mAngleMin(aMin), mAngleMax(aMax), mAnchorAngle(aAnchor), mTrackSize(trackSize)
{
  AttachIControl(this, label);
  MakeRects(mRECT);
}

void IVKnobControl::OnResize() { MakeRects(mRECT); }

float IVKnobControl::GetAngle() const
{
  // The value is clamped to 0..1 and mapped linearly onto the sweep; with the defaults of -135 to
  // 135, a value of 0.5 gives 0 degrees.
  return mAngleMin + (mAngleMax - mAngleMin) * static_cast<float>(std::clamp(GetValue(), 0.0, 1.0));
}

void IVKnobControl::UpdateValueStr()
{
  if (const IParam* param = GetParam())
  {
    std::string s = param->GetDisplay();
    // The parameter's label is appended after a space only when it is not empty.
    if (param->GetLabel()[0] != '\0')
      s += std::string(" ") + param->GetLabel();
    mValueStr = s;
  }
}

// Both host updates and local changes (SetDirty) rebuild the value text, so the shown value
// follows every change.
void IVKnobControl::SetValueFromDelegate(double value, int valIdx)
{
  IControl::SetValueFromDelegate(value, valIdx);
  UpdateValueStr();
}

void IVKnobControl::SetDirty(bool triggerAction, int valIdx)
{
  IKnobControlBase::SetDirty(triggerAction, valIdx);
  UpdateValueStr();
}

void IVKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // A click on the shown value opens the text entry only when the value is editable and shown; any
  // other click starts the usual knob drag.
  if (mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y))
  {
    PromptUserInput(mValueBounds);
    return;
  }
  IKnobControlBase::OnMouseDown(x, y, mod);
}

void IVKnobControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  const IRECT knob = mWidgetBounds.GetCentredSquare();
  const float cx = knob.MW();
  const float cy = knob.MH();
  // The radius leaves room for the track outside the knob body and never goes below 0.
  const float radius = std::max(0.f, 0.5f * knob.W() - mTrackSize);
  if (mStyle.drawShadows)
    g.FillEllipse(GetColor(kSH), knob.GetPadded(-mTrackSize).GetTranslated(mStyle.shadowOffset * 0.5f, mStyle.shadowOffset * 0.5f));
  g.FillEllipse(GetColor(mMouseDown ? kPR : kFG), knob.GetPadded(-mTrackSize));
  if (mMouseIsOver)
    g.FillEllipse(GetColor(kHL), knob.GetPadded(-mTrackSize));
  if (mStyle.drawFrame)
    g.DrawEllipse(GetColor(kFR), knob.GetPadded(-mTrackSize), mStyle.frameThickness);
  // The value arc runs between the anchor and the pointer angle in either order, so values on
  // either side of the anchor draw correctly.
  g.DrawArc(GetColor(kX1), cx, cy, radius + 0.5f * mTrackSize, std::min(mAnchorAngle, GetAngle()),
            std::max(mAnchorAngle, GetAngle()), mTrackSize);
  g.DrawRadialLine(GetColor(kFR), cx, cy, GetAngle(), 0.3f * radius, radius, std::max(1.f, mTrackSize));
  DrawLabel(g);
  DrawValue(g, mMouseIsOver);
}
