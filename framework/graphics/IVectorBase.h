// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vector look shared by the vector controls (and the preset browser): a style, a label and a
// value text, the layout of widget, label and value inside the bounds, the pressable shapes and
// the click splash.

#include <string>

#include "framework/graphics/IRECT.h"
#include "framework/graphics/IVStyle.h"

class IControl;
class IGraphics;

class IVectorBase
{
public:
  // labelInWidget / valueInWidget: draw the label / value inside the widget instead of above / below it.
  explicit IVectorBase(const IVStyle& style, bool labelInWidget = false, bool valueInWidget = false);
  virtual ~IVectorBase() = default;

  // Links the mixin to its control and sets the label; called by the control's constructor.
  void AttachIControl(IControl* control, const char* label);

  const IVStyle& GetStyle() const { return mStyle; }
  virtual void SetStyle(const IVStyle& style);
  const IColor& GetColor(EVColor color) const { return mStyle.colorSpec.GetColor(color); }
  void SetColor(EVColor color, const IColor& c);
  // A label drawn inside the widget that is wider than the control is drawn whole: the control's
  // drawing area grows around its centre to take it in (its clickable area stays).
  void SetLabelStr(const char* str);
  // Fits the control's drawing area to the label (needs the context; controls call it when attached).
  void FitLabel();
  const std::string& GetLabelStr() const { return mLabelStr; }
  void SetValueStr(const char* str);
  const std::string& GetValueStr() const { return mValueStr; }
  void SetShape(EVShape shape) { mShape = shape; }
  EVShape GetShape() const { return mShape; }
  // Where the splash animation starts (the mouse-down point).
  void SetSplashPoint(float x, float y) { mSplashX = x; mSplashY = y; }

  // Splits bounds into label (top), value (bottom) and widget; returns the clickable area.
  IRECT MakeRects(const IRECT& bounds);
  const IRECT& GetWidgetBounds() const { return mWidgetBounds; }
  const IRECT& GetLabelBounds() const { return mLabelBounds; }
  const IRECT& GetValueBounds() const { return mValueBounds; }

  void DrawBackground(IGraphics& g, const IRECT& r) const;
  // A button face: shadow, fill (pressed or not), hover tint, splash, frame.
  void DrawPressableShape(IGraphics& g, EVShape shape, const IRECT& r, bool pressed, bool mouseOver, bool disabled) const;
  void DrawSplash(IGraphics& g, const IRECT& clip) const;
  void DrawLabel(IGraphics& g) const;
  void DrawValue(IGraphics& g, bool mouseOver) const;
  float GetRoundedCornerRadius(const IRECT& r) const;

protected:
  IControl* mControl = nullptr;
  IVStyle mStyle;
  std::string mLabelStr;
  std::string mValueStr;
  bool mLabelInWidget;
  bool mValueInWidget;
  EVShape mShape = EVShape::Rectangle;
  IRECT mWidgetBounds;
  IRECT mLabelBounds;
  IRECT mValueBounds;
  float mSplashX = 0.f;
  float mSplashY = 0.f;
};
