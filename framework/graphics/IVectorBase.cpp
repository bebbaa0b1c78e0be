// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IVectorBase.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"

namespace
{
// Opacity of the splash circle at its start; it fades out as it grows.
constexpr float kSplashOpacity = 0.5f;
} // namespace

IVectorBase::IVectorBase(const IVStyle& style, bool labelInWidget, bool valueInWidget)
  : mStyle(style), mLabelInWidget(labelInWidget), mValueInWidget(valueInWidget)
{
}

// This only records the control and the label; the bounds stay empty until MakeRects runs.
void IVectorBase::AttachIControl(IControl* control, const char* label)
{
  mControl = control;
  mLabelStr = label ? label : "";
}

void IVectorBase::SetStyle(const IVStyle& style)
{
  mStyle = style;
  // Without a control, the style is just stored; layout waits for a later MakeRects.
  if (mControl)
  {
    // Text sizes and widgetFrac shape the split, so the rectangles are rebuilt from the control's
    // target area.
    MakeRects(mControl->GetTargetRECT());
    FitLabel();
    mControl->SetDirty(false);
  }
}

// A colour does not change layout, so the control is only marked dirty.
void IVectorBase::SetColor(EVColor color, const IColor& c)
{
  mStyle.colorSpec.mColors[color] = c;
  if (mControl)
    mControl->SetDirty(false);
}

void IVectorBase::SetLabelStr(const char* str)
{
  mLabelStr = str ? str : "";
  if (mControl)
  {
    MakeRects(mControl->GetTargetRECT());
    FitLabel();
    mControl->SetDirty(false);
  }
}

// A hidden label passes an empty string, so the drawing area is fitted to no text.
void IVectorBase::FitLabel()
{
  // Only a label centred in the widget can outgrow the control; one above it keeps its strip.
  if (mControl && mLabelInWidget)
    mControl->FitDrawRectToText(mStyle.labelText, mStyle.showLabel ? mLabelStr : std::string());
}

void IVectorBase::SetValueStr(const char* str)
{
  mValueStr = str ? str : "";
  if (mControl)
    mControl->SetDirty(false);
}

IRECT IVectorBase::MakeRects(const IRECT& bounds)
{
  IRECT area = bounds;
  mLabelBounds = {};
  mValueBounds = {};
  // The label strip is cut only for a shown, non-empty label outside the widget; the value strip
  // below is reserved even while the value text is empty.
  if (!mLabelInWidget && mStyle.showLabel && !mLabelStr.empty())
  {
    mLabelBounds = area.GetFromTop(mStyle.labelText.mSize);
    area = area.GetReducedFromTop(mStyle.labelText.mSize);
  }
  if (!mValueInWidget && mStyle.showValue)
  {
    mValueBounds = area.GetFromBottom(mStyle.valueText.mSize);
    area = area.GetReducedFromBottom(mStyle.valueText.mSize);
  }
  const float frac = std::clamp(mStyle.widgetFrac, 0.f, 1.f);
  // For example, bounds 0,0,100,100 with 14-point texts leave an area of 0,14,100,86; a widgetFrac
  // of 0.5 then gives a widget of 25,32,75,68.
  mWidgetBounds = area.GetCentredInside(area.W() * frac, area.H() * frac);
  // Texts drawn inside the widget share its rectangle and are drawn over it.
  if (mLabelInWidget)
    mLabelBounds = mWidgetBounds;
  if (mValueInWidget)
    mValueBounds = mWidgetBounds;
  // This returns the area before widgetFrac shrinks it, so the clickable part includes the margin
  // around the widget.
  return area;
}

float IVectorBase::GetRoundedCornerRadius(const IRECT& r) const
{
  // For example, roundness 1 on a 40 by 20 rectangle gives a radius of 10, which rounds the short
  // sides fully.
  return std::clamp(mStyle.roundness, 0.f, 1.f) * 0.5f * std::min(r.W(), r.H());
}

void IVectorBase::DrawBackground(IGraphics& g, const IRECT& r) const { g.FillRect(GetColor(kBG), r); }

void IVectorBase::DrawPressableShape(IGraphics& g, EVShape shape, const IRECT& r, bool pressed, bool mouseOver,
                                     bool disabled) const
{
  const float radius = GetRoundedCornerRadius(r);
  const IRECT shadow = r.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset);
  // A disabled control keeps its pressed or unpressed colour at half opacity.
  const IColor fill = disabled ? GetColor(pressed ? kPR : kFG).WithOpacity(0.5f) : GetColor(pressed ? kPR : kFG);
  auto fillShape = [&](const IColor& c, const IRECT& rect) {
    if (shape == EVShape::Ellipse)
      g.FillEllipse(c, rect);
    else if (shape == EVShape::Triangle)
      g.FillTriangle(c, rect.L, rect.B, rect.MW(), rect.T, rect.R, rect.B);
    else
      g.FillRoundRect(c, rect, radius);
  };
  // The shadow is drawn first so the face covers all of it except the offset edge.
  if (mStyle.drawShadows && !pressed)
    fillShape(GetColor(kSH), shadow);
  fillShape(fill, r);
  if (mouseOver)
    fillShape(GetColor(kHL), r);
  // The splash is drawn only while the control's animation runs, above the fill and hover tint and
  // under the frame.
  if (mControl && mControl->GetAnimationRunning())
    DrawSplash(g, r);
  if (mStyle.drawFrame)
  {
    if (shape == EVShape::Ellipse)
      g.DrawEllipse(GetColor(kFR), r, mStyle.frameThickness);
    else
      g.DrawRoundRect(GetColor(kFR), r, radius, mStyle.frameThickness);
  }
}

void IVectorBase::DrawSplash(IGraphics& g, const IRECT& clip) const
{
  if (!mControl)
    return;
  // For example, progress 0.5 on a 30 by 40 clip gives a maximum radius of 50, a circle radius of
  // 25 and an opacity of 0.25.
  const float progress = static_cast<float>(mControl->GetAnimationProgress());
  const float maxRadius = std::hypot(clip.W(), clip.H());
  // A transparent highlight colour would make the splash invisible, so a fixed colour is used
  // instead.
  const IColor color = GetColor(kHL).Transparent() ? IColor(60, 255, 255, 255) : GetColor(kHL);
  const float r = maxRadius * progress;
  const IRECT circle(mSplashX - r, mSplashY - r, mSplashX + r, mSplashY + r);
  // A circle that misses the clip is drawn as an empty rectangle; one that touches it is drawn
  // whole, not cut to the clip here.
  g.FillEllipse(color.WithOpacity(kSplashOpacity * (1.f - progress)), circle.Intersect(clip).Empty() ? IRECT{} : circle);
}

void IVectorBase::DrawLabel(IGraphics& g) const
{
  if (mStyle.showLabel && !mLabelStr.empty() && !mLabelBounds.Empty())
    g.DrawText(mStyle.labelText, mLabelStr, mLabelBounds);
}

void IVectorBase::DrawValue(IGraphics& g, bool mouseOver) const
{
  // Nothing is drawn for a hidden value, an empty text or empty bounds.
  if (!mStyle.showValue || mValueStr.empty() || mValueBounds.Empty())
    return;
  // On hover, the highlight fills the value strip before the text is drawn on top.
  if (mouseOver)
    g.FillRect(GetColor(kHL), mValueBounds);
  g.DrawText(mStyle.valueText, mValueStr, mValueBounds);
}
