// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look of a vector control: nine colours, label and value texts, frame, shadow and shape.

#include <array>

#include "framework/graphics/IColor.h"
#include "framework/graphics/IText.h"

// The nine colours in their fixed order.
enum EVColor
{
  kBG,   // background
  kFG,   // foreground, off
  kPR,   // pressed, on
  kFR,   // frame
  kHL,   // highlight, mouse over
  kSH,   // shadow
  kX1,   // extra 1
  kX2,   // extra 2
  kX3,   // extra 3
  // This counts the colours and sizes the array. A new colour goes before it, with its default at
  // the same position in mColors.
  kNumVColors
};

struct IVColorSpec
{
  // The defaults are matched to the enum by position, so this list and the enum must stay in the
  // same order.
  std::array<IColor, kNumVColors> mColors{
    COLOR_TRANSPARENT,           // kBG
    IColor(255, 200, 200, 200),  // kFG
    IColor(255, 240, 240, 240),  // kPR
    COLOR_BLACK,                 // kFR
    IColor(30, 0, 0, 0),         // kHL
    IColor(60, 0, 0, 0),         // kSH
    COLOR_RED,                   // kX1
    COLOR_BLUE,                  // kX2
    IColor(255, 0, 255, 0)       // kX3
  };

  IVColorSpec() = default;
  explicit IVColorSpec(const std::array<IColor, kNumVColors>& colors) : mColors(colors) {}
  // c must be below kNumVColors; the array index is not checked.
  const IColor& GetColor(EVColor c) const { return mColors[static_cast<size_t>(c)]; }
};

enum class EVShape { Rectangle, Ellipse, Triangle };

struct IVStyle
{
  bool showLabel = true;
  bool showValue = true;
  IVColorSpec colorSpec;
  // The text's mSize sets the height of the strip that MakeRects cuts off the top for a label
  // drawn outside the widget.
  IText labelText = kDefaultLabelText;
  // Its mSize sets the height of the strip that MakeRects takes from the bottom for the value.
  IText valueText = kDefaultValueText;
  bool hideCursor = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  // IVectorBase clamps this to 0..1 and multiplies it by half the shorter side. For example, 0.5
  // on a 40 by 20 rectangle gives a radius of 5.
  float roundness = 0.f;       // 0 square corners .. 1 fully round
  // This is passed as the line width when the frame is drawn.
  float frameThickness = 1.f;
  // The shadow is the shape moved right and down by this many points, and it is drawn only while
  // the control is not pressed.
  float shadowOffset = 3.f;
  // MakeRects clamps this to 0..1. For example, 0.8 of a 100 by 50 area gives an 80 by 40 widget,
  // centred.
  float widgetFrac = 1.f;      // share of the bounds the widget takes beside label and value
  float angle = 0.f;

  IVStyle() = default;
  IVStyle(bool label, bool value, const IVColorSpec& colors, const IText& labelTxt = kDefaultLabelText,
          const IText& valueTxt = kDefaultValueText, bool hideCursorWhileDragging = true, bool frame = true,
          bool shadows = true, bool embossed = false, float roundnessFrac = 0.f, float frameThick = 1.f,
          float shadowOff = 3.f, float widgetFraction = 1.f, float angleDeg = 0.f)
    : showLabel(label), showValue(value), colorSpec(colors), labelText(labelTxt), valueText(valueTxt),
      hideCursor(hideCursorWhileDragging), drawFrame(frame), drawShadows(shadows), emboss(embossed),
      roundness(roundnessFrac), frameThickness(frameThick), shadowOffset(shadowOff), widgetFrac(widgetFraction),
      angle(angleDeg)
  {
  }

  // Each With helper changes a copy and leaves the original, so calls can be chained from
  // kDefaultStyle.
  IVStyle WithShowLabel(bool v = true) const { IVStyle s = *this; s.showLabel = v; return s; }
  IVStyle WithShowValue(bool v = true) const { IVStyle s = *this; s.showValue = v; return s; }
  // The colour is written by plain enum index, so c must be below kNumVColors.
  IVStyle WithColor(EVColor c, const IColor& color) const { IVStyle s = *this; s.colorSpec.mColors[c] = color; return s; }
  IVStyle WithLabelText(const IText& t) const { IVStyle s = *this; s.labelText = t; return s; }
  IVStyle WithValueText(const IText& t) const { IVStyle s = *this; s.valueText = t; return s; }
  IVStyle WithDrawFrame(bool v = true) const { IVStyle s = *this; s.drawFrame = v; return s; }
  IVStyle WithDrawShadows(bool v = true) const { IVStyle s = *this; s.drawShadows = v; return s; }
  IVStyle WithRoundness(float v) const { IVStyle s = *this; s.roundness = v; return s; }
  IVStyle WithFrameThickness(float v) const { IVStyle s = *this; s.frameThickness = v; return s; }
  IVStyle WithShadowOffset(float v) const { IVStyle s = *this; s.shadowOffset = v; return s; }
  IVStyle WithWidgetFrac(float v) const { IVStyle s = *this; s.widgetFrac = v; return s; }
};

// This is the shared style that controls start from when given none.
inline const IVStyle kDefaultStyle{};
