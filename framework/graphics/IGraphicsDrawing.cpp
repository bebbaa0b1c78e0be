// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing calls of the graphics context: each forwards to the canvas in points.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "framework/graphics/IGraphics.h"
#include "framework/text/Utf8.h"
#include "framework/graphics/drawing/CairoCanvas.h"
#include "framework/graphics/drawing/FontFace.h"

// Passes the context's drawing calls on to the canvas in points, reshaping arguments where the
// canvas wants another form: a circle becomes its bounding rectangle, a radial line its two
// endpoints, and a film-strip frame a pixel offset into the image plus a destination clipped to
// dest. Texts are looked up by font id and run through SanitizeUtf8 before drawing or measuring,
// and a font id that was never loaded is reported once on stderr.
void IGraphics::FillRect(const IColor& color, const IRECT& r) { mCanvas->FillRect(color, r); }
void IGraphics::DrawRect(const IColor& color, const IRECT& r, float thickness) { mCanvas->DrawRect(color, r, thickness); }

void IGraphics::FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius)
{
  mCanvas->FillRoundRect(color, r, cornerRadius);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, float thickness)
{
  mCanvas->DrawRoundRect(color, r, cornerRadius, thickness);
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& r) { mCanvas->FillEllipse(color, r); }
void IGraphics::DrawEllipse(const IColor& color, const IRECT& r, float thickness) { mCanvas->DrawEllipse(color, r, thickness); }

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r)
{
  mCanvas->FillEllipse(color, IRECT(cx - r, cy - r, cx + r, cy + r));
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3)
{
  mCanvas->FillTriangle(color, x1, y1, x2, y2, x3, y3);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, float thickness)
{
  mCanvas->DrawLine(color, x1, y1, x2, y2, thickness);
}

// Angle 0 maps to -90° on the unit circle, so with y growing downward it points up; angleDeg 90
// gives cos 1, sin 0, a horizontal line from (cx + rMin, cy) to (cx + rMax, cy).
void IGraphics::DrawRadialLine(const IColor& color, float cx, float cy, float angleDeg, float rMin, float rMax,
                               float thickness)
{
  const double radians = (static_cast<double>(angleDeg) - 90.0) * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  mCanvas->DrawLine(color, static_cast<float>(cx + rMin * c), static_cast<float>(cy + rMin * s),
                    static_cast<float>(cx + rMax * c), static_cast<float>(cy + rMax * s), thickness);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg, float thickness)
{
  mCanvas->DrawArc(color, cx, cy, r, fromDeg, toDeg, thickness);
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg)
{
  mCanvas->FillArc(color, cx, cy, r, fromDeg, toDeg);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame)
{
  if (!bitmap.IsValid())
    return;
  // Out-of-range frames draw the nearest end frame: frame 5 of a 3-frame strip draws frame 2.
  frame = std::clamp(frame, 0, bitmap.N() - 1);
  // The offset is in image pixels, not points: a vertical 3-frame strip 300 pixels high gives 100
  // per frame, so frame 2 starts 200 pixels down.
  const float framePixels = bitmap.GetFramesAreHorizontal() ? static_cast<float>(bitmap.PixelW()) / bitmap.N()
                                                            : static_cast<float>(bitmap.PixelH()) / bitmap.N();
  const float offset = framePixels * static_cast<float>(frame);
  // The frame's size in points, placed at dest's corner and cut to dest, so a dest smaller than
  // the frame shows only its top-left part.
  const IRECT frameRect = IRECT::MakeXYWH(dest.L, dest.T, static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH()));
  mCanvas->DrawImage(*bitmap.GetImage(), bitmap.GetScale(), frameRect.Intersect(dest),
                     bitmap.GetFramesAreHorizontal() ? offset : 0.f, bitmap.GetFramesAreHorizontal() ? 0.f : offset);
}

void IGraphics::DrawRotatedBitmap(const IBitmap& bitmap, float cx, float cy, float angleDeg)
{
  if (bitmap.IsValid())
    mCanvas->DrawRotatedImage(*bitmap.GetImage(), bitmap.GetScale(), cx, cy, angleDeg);
}

const FontFace* IGraphics::GetFont(const std::string& fontID) const
{
  const auto it = mFonts.find(fontID);
  return it == mFonts.end() ? nullptr : it->second.get();
}

const char* IGraphics::GetAnyFontID() const
{
  // Map order is by id, so this returns the alphabetically first id whose face is non-null.
  for (const auto& [id, face] : mFonts)
    if (face)
      return id.c_str();
  return nullptr;
}

namespace
{
// A text in a font that was never loaded draws nothing; say so once per font id.
void WarnUnknownFontOnce(const std::string& fontID)
{
  // The set persists for the process, so a given id is reported at most once even across contexts.
  static std::set<std::string> warned;
  if (warned.insert(fontID).second)
    std::fprintf(stderr, "graphics: no font loaded under the id \"%s\"; its texts are not drawn\n", fontID.c_str());
}
} // namespace

void IGraphics::DrawText(const IText& text, std::string_view str, const IRECT& bounds)
{
  if (str.empty())
    return;
  const FontFace* face = GetFont(text.mFont);
  // Warns only when the id is absent; an id present with a null face stays silent, and the canvas
  // is still called with a null face.
  if (!face && mFonts.find(text.mFont) == mFonts.end())
    WarnUnknownFontOnce(text.mFont);
  mCanvas->DrawText(face, text, SanitizeUtf8(str), bounds);
}

float IGraphics::MeasureText(const IText& text, std::string_view str, IRECT& r) const
{
  float w = 0.f;
  float h = 0.f;
  mCanvas->MeasureText(GetFont(text.mFont), text, SanitizeUtf8(str), w, h);
  // r keeps its centre and takes the measured size; MeasureText never warns about unknown fonts.
  r = r.GetCentredInside(w, h);
  return w;
}
