// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a text is drawn: size in points, colour, font id, alignment, angle, and the colours of
// the text entry that edits it.

#include <string>

#include "framework/graphics/IColor.h"

enum class EAlign { Near, Center, Far };
enum class EVAlign { Top, Middle, Bottom };

inline constexpr const char* kDefaultFontID = "Roboto-Regular";
inline constexpr float kDefaultTextSize = 14.f;

struct IText
{
  float mSize = kDefaultTextSize;
  IColor mFGColor = COLOR_BLACK;
  std::string mFont = kDefaultFontID;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f; // degrees, clockwise
  IColor mTextEntryBGColor = COLOR_WHITE;
  IColor mTextEntryFGColor = COLOR_BLACK;

  IText() = default;
  IText(float size, const IColor& color, const char* font = kDefaultFontID, EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle, float angle = 0.f, const IColor& teBG = COLOR_WHITE,
        const IColor& teFG = COLOR_BLACK)
    : mSize(size), mFGColor(color), mFont(font ? font : kDefaultFontID), mAlign(align), mVAlign(valign), mAngle(angle),
      mTextEntryBGColor(teBG), mTextEntryFGColor(teFG)
  {
  }

  IText WithFGColor(const IColor& c) const { IText t = *this; t.mFGColor = c; return t; }
  IText WithSize(float size) const { IText t = *this; t.mSize = size; return t; }
  IText WithAlign(EAlign a) const { IText t = *this; t.mAlign = a; return t; }
  IText WithVAlign(EVAlign v) const { IText t = *this; t.mVAlign = v; return t; }
};

// Texts drawn when a control is given none, and the value text of vector controls (bottom-aligned).
inline const IText kDefaultText{};
inline const IText kDefaultValueText{kDefaultTextSize, COLOR_BLACK, kDefaultFontID, EAlign::Center, EVAlign::Bottom};
inline const IText kDefaultLabelText{kDefaultTextSize, COLOR_BLACK, kDefaultFontID, EAlign::Center, EVAlign::Top};
