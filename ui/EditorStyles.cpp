// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditorStyles.h"

#include <cstdio>

namespace {

// IColor takes alpha first, then red, green and blue; kTransparent has alpha 0.
const IColor kBlack(255, 0, 0, 0);
const IColor kWhite(255, 255, 255, 255);
const IColor kGrey151(255, 151, 151, 151);
const IColor kGrey183(255, 183, 183, 183);
const IColor kTransparent(0, 0, 0, 0);

// These font ids must match the ids the layout loads with LoadFont, or the text cannot find its
// font.
IText Lato(float size, const IColor& color) { return IText(size, color, "Lato"); }
IText Roboto(float size, const IColor& color) { return IText(size, color, "Roboto-Regular"); }

// The vector styles that differ only in their colours and label text; no value shown, a
// hidden pointer while dragging, shadows, no frame, square, frame thickness 20, shadow offset 3.
IVStyle PlainVStyle(bool showLabel, const std::array<IColor, kNumVColors>& colors, const IText& label)
{
  return IVStyle(showLabel, false, IVColorSpec(colors), label, kDefaultValueText, true, false, true, false, 0.f, 20.f,
                 3.f, 1.f, 0.f);
}

} // namespace

// A row naming no style and a row naming kFrameworkDefault both get kDefaultText.
IText TextStyle(ETextStyle style)
{
  switch (style)
  {
    case ETextStyle::kVersionText: return Roboto(10, kBlack);
    case ETextStyle::kReadoutText: return Lato(16, kGrey183);
    case ETextStyle::kSmallGreyText: return Lato(12, kGrey183);
    case ETextStyle::kSelectorText: return Lato(13, kBlack);
    case ETextStyle::kKnobValueText: return Lato(14, kBlack);
    case ETextStyle::kSyncText: return Lato(16, kBlack);
    case ETextStyle::kSmallDimText: return Lato(12, kGrey151);
    case ETextStyle::kDimLabelText: return Lato(15, kGrey151);
    case ETextStyle::kDarkLabelText: return Lato(15, kBlack);
    case ETextStyle::kSlotLetterText: return Lato(14, kGrey183);
    case ETextStyle::kInfoLabelText: return Roboto(19, kBlack);
    case ETextStyle::kInfoValueText: return Roboto(24, kBlack);
    case ETextStyle::kNone:
    case ETextStyle::kFrameworkDefault: break;
  }
  return kDefaultText;
}

IVStyle VStyle(EVStyle style)
{
  const IColor& T = kTransparent;
  switch (style)
  {
    case EVStyle::kDimVStyle:
      return PlainVStyle(false, {T, T, T, kGrey151, kGrey151, T, kGrey151, kGrey151, kGrey151},
                         TextStyle(ETextStyle::kDimLabelText));
    // Every one of the nine colours is transparent.
    case EVStyle::kBlankVStyle:
      // Nothing drawn, the mouse over it included: it only keeps the clicks beside the slot
      // selector from reaching it.
      return PlainVStyle(false, {T, T, T, T, T, T, T, T, T}, TextStyle(ETextStyle::kDimLabelText));
    case EVStyle::kDarkVStyle:
      return PlainVStyle(false, {T, T, T, kBlack, kBlack, T, kBlack, kBlack, kBlack},
                         TextStyle(ETextStyle::kDarkLabelText));
    case EVStyle::kSlotSelectorVStyle:
      return PlainVStyle(true, {T, T, kWhite, T, T, T, kGrey183, kGrey183, kGrey183},
                         TextStyle(ETextStyle::kReadoutText));
    case EVStyle::kSlotButtonVStyle:
      // A drawn frame of faint grey, no thickness beyond the hairline, no shadow offset.
      return IVStyle(true, false, IVColorSpec({T, T, T, IColor(127, 183, 183, 183), T, T, T, T, T}),
                     TextStyle(ETextStyle::kReadoutText), kDefaultValueText, true, true, true, false, 0.f, 0.f, 0.f,
                     1.f, 0.f);
    case EVStyle::kPresetBarVStyle:
      return PlainVStyle(true, {T, T, T, T, T, T, kGrey183, kGrey183, kGrey183}, TextStyle(ETextStyle::kReadoutText));
    case EVStyle::kInfoButtonVStyle:
      // Unlike the plain styles, this one uses the info value text for its value rather than
      // kDefaultValueText.
      return IVStyle(false, false, IVColorSpec({T, T, T, T, T, T, T, T, T}), TextStyle(ETextStyle::kInfoLabelText),
                     TextStyle(ETextStyle::kInfoValueText), true, true, false, false, 0.f, 2.f, 3.f, 1.f, 0.f);
    case EVStyle::kNone: break;
  }
  // kNone gives the framework's default vector style.
  return IVStyle();
}

std::string VersionText(int vendorVersion, const char* formatText)
{
  char version[32];
  // Major is the upper 16 bits, minor and patch one byte each: 0x00010308 gives 1, 3 and 8, so
  // "v1.3.8".
  std::snprintf(version, sizeof version, "v%d.%d.%d", (vendorVersion >> 16) & 0xFFFF, (vendorVersion >> 8) & 0xFF,
                vendorVersion & 0xFF);
  char text[101];
  // The architecture is always the literal "x86-64". A null format text leaves a trailing space,
  // "v1.3.8 x86-64 ", and snprintf cuts anything longer than 100 characters.
  std::snprintf(text, sizeof text, "%s %s %s", version, "x86-64", formatText ? formatText : "");
  return text;
}
