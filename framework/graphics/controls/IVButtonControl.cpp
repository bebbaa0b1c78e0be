// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/controls/IVButtonControl.h"

#include "framework/graphics/IGraphics.h"

IVButtonControl::IVButtonControl(const IRECT& bounds, IActionFunction actionFunc, const char* label,
                                 const IVStyle& style, bool labelInButton, bool valueInButton, EVShape shape)
  : IButtonControlBase(bounds, std::move(actionFunc)), IVectorBase(style, labelInButton, valueInButton)
{
  // The shape is set before MakeRects, so the rectangles are laid out for the chosen shape.
  AttachIControl(this, label);
  SetShape(shape);
  MakeRects(mRECT);
}

// Any resize recomputes the widget, label and value areas from the new bounds.
void IVButtonControl::OnResize() { MakeRects(mRECT); }

void IVButtonControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  // The button is drawn pressed when its value is above 0.5.
  DrawPressableShape(g, mShape, mWidgetBounds, GetValue() > 0.5, mMouseIsOver, IsDisabled());
  DrawLabel(g);
  DrawValue(g, false);
}
