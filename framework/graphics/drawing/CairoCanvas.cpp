#include "framework/graphics/drawing/CairoCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "framework/graphics/drawing/BitmapImage.h"
#include "framework/graphics/drawing/FontFace.h"

namespace
{
constexpr double kDegToRad = std::numbers::pi / 180.0;
// The radial convention (0 up, clockwise) to cairo's (0 along +x, clockwise with y down).
double RadialToCairo(float deg) { return (static_cast<double>(deg) - 90.0) * kDegToRad; }
} // namespace

CairoCanvas::CairoCanvas(int pixelWidth, int pixelHeight, float scale)
  : mPixelWidth(std::max(1, pixelWidth)), mPixelHeight(std::max(1, pixelHeight)), mScale(scale)
{
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mPixelWidth, mPixelHeight);
  mCr = cairo_create(mSurface);
  cairo_scale(mCr, mScale, mScale);
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted metrics: a text measures the same at every scale, so layouts do not shift on zoom.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(mCr, options);
  cairo_font_options_destroy(options);
}

CairoCanvas::~CairoCanvas()
{
  cairo_destroy(mCr);
  cairo_surface_destroy(mSurface);
}

void CairoCanvas::BeginRegion(std::span<const IRECT> region, const IColor& base)
{
  cairo_save(mCr);
  cairo_new_path(mCr);
  for (const IRECT& r : region)
    cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_clip(mCr);
  cairo_save(mCr);
  cairo_set_operator(mCr, CAIRO_OPERATOR_SOURCE);
  SetColor(base);
  cairo_paint(mCr);
  cairo_restore(mCr);
}

void CairoCanvas::EndRegion()
{
  cairo_restore(mCr);
  cairo_surface_flush(mSurface);
}

void CairoCanvas::PushClip(const IRECT& r)
{
  cairo_save(mCr);
  cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_clip(mCr);
}

void CairoCanvas::PopClip() { cairo_restore(mCr); }

void CairoCanvas::SetColor(const IColor& c)
{
  cairo_set_source_rgba(mCr, c.R / 255.0, c.G / 255.0, c.B / 255.0, std::clamp(c.A, 0, 255) / 255.0);
}

void CairoCanvas::FillRect(const IColor& color, const IRECT& r)
{
  if (color.Transparent())
    return;
  SetColor(color);
  cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_fill(mCr);
}

void CairoCanvas::DrawRect(const IColor& color, const IRECT& r, float thickness)
{
  if (color.Transparent() || thickness <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_stroke(mCr);
}

namespace
{
void RoundRectPath(cairo_t* cr, const IRECT& r, float radius)
{
  const double rad = std::clamp(static_cast<double>(radius), 0.0, 0.5 * std::min(r.W(), r.H()));
  if (rad <= 0.0)
  {
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
    return;
  }
  constexpr double kQuarter = std::numbers::pi / 2.0;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.R - rad, r.T + rad, rad, -kQuarter, 0.0);
  cairo_arc(cr, r.R - rad, r.B - rad, rad, 0.0, kQuarter);
  cairo_arc(cr, r.L + rad, r.B - rad, rad, kQuarter, 2.0 * kQuarter);
  cairo_arc(cr, r.L + rad, r.T + rad, rad, 2.0 * kQuarter, 3.0 * kQuarter);
  cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, const IRECT& r)
{
  if (r.W() <= 0.f || r.H() <= 0.f)
    return;
  cairo_save(cr);
  cairo_translate(cr, r.MW(), r.MH());
  cairo_scale(cr, 0.5 * r.W(), 0.5 * r.H());
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
  cairo_restore(cr);
}
} // namespace

void CairoCanvas::FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius)
{
  if (color.Transparent())
    return;
  SetColor(color);
  RoundRectPath(mCr, r, cornerRadius);
  cairo_fill(mCr);
}

void CairoCanvas::DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, float thickness)
{
  if (color.Transparent() || thickness <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  RoundRectPath(mCr, r, cornerRadius);
  cairo_stroke(mCr);
}

void CairoCanvas::FillEllipse(const IColor& color, const IRECT& r)
{
  if (color.Transparent())
    return;
  SetColor(color);
  EllipsePath(mCr, r);
  cairo_fill(mCr);
}

void CairoCanvas::DrawEllipse(const IColor& color, const IRECT& r, float thickness)
{
  if (color.Transparent() || thickness <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  EllipsePath(mCr, r);
  cairo_stroke(mCr);
}

void CairoCanvas::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3)
{
  if (color.Transparent())
    return;
  SetColor(color);
  cairo_move_to(mCr, x1, y1);
  cairo_line_to(mCr, x2, y2);
  cairo_line_to(mCr, x3, y3);
  cairo_close_path(mCr);
  cairo_fill(mCr);
}

void CairoCanvas::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, float thickness)
{
  if (color.Transparent() || thickness <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  cairo_move_to(mCr, x1, y1);
  cairo_line_to(mCr, x2, y2);
  cairo_stroke(mCr);
}

void CairoCanvas::DrawArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg, float thickness)
{
  if (color.Transparent() || thickness <= 0.f || r <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  cairo_new_sub_path(mCr);
  if (toDeg >= fromDeg)
    cairo_arc(mCr, cx, cy, r, RadialToCairo(fromDeg), RadialToCairo(toDeg));
  else
    cairo_arc_negative(mCr, cx, cy, r, RadialToCairo(fromDeg), RadialToCairo(toDeg));
  cairo_stroke(mCr);
}

void CairoCanvas::FillArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg)
{
  if (color.Transparent() || r <= 0.f)
    return;
  SetColor(color);
  cairo_move_to(mCr, cx, cy);
  cairo_arc(mCr, cx, cy, r, RadialToCairo(std::min(fromDeg, toDeg)), RadialToCairo(std::max(fromDeg, toDeg)));
  cairo_close_path(mCr);
  cairo_fill(mCr);
}

void CairoCanvas::DrawImage(const BitmapImage& image, int imageScale, const IRECT& dest, float srcX, float srcY)
{
  // Device pixels per image pixel; the image is resampled once for it and then copied.
  const double factor = static_cast<double>(mScale) / std::max(1, imageScale);
  cairo_surface_t* source = image.SurfaceAtScale(factor);
  cairo_save(mCr);
  cairo_rectangle(mCr, dest.L, dest.T, dest.W(), dest.H());
  cairo_clip(mCr);
  cairo_identity_matrix(mCr);
  cairo_set_source_surface(mCr, source, dest.L * mScale - srcX * factor, dest.T * mScale - srcY * factor);
  cairo_pattern_set_filter(cairo_get_source(mCr), CAIRO_FILTER_BILINEAR);
  cairo_paint(mCr);
  cairo_restore(mCr);
}

void CairoCanvas::DrawRotatedImage(const BitmapImage& image, int imageScale, float cx, float cy, float angleDeg)
{
  const double factor = static_cast<double>(mScale) / std::max(1, imageScale);
  cairo_surface_t* source = image.SurfaceAtScale(factor);
  const double w = cairo_image_surface_get_width(source);
  const double h = cairo_image_surface_get_height(source);
  cairo_save(mCr);
  cairo_translate(mCr, cx, cy);
  cairo_rotate(mCr, static_cast<double>(angleDeg) * kDegToRad);
  cairo_scale(mCr, 1.0 / mScale, 1.0 / mScale);
  cairo_set_source_surface(mCr, source, -0.5 * w, -0.5 * h);
  cairo_pattern_set_filter(cairo_get_source(mCr), CAIRO_FILTER_BILINEAR);
  cairo_paint(mCr);
  cairo_restore(mCr);
}

void CairoCanvas::SetFont(const FontFace* face, const IText& text)
{
  cairo_set_font_face(mCr, face->CairoFace());
  cairo_set_font_size(mCr, std::max(0.1f, text.mSize));
}

void CairoCanvas::MeasureText(const FontFace* face, const IText& text, std::string_view str, float& width, float& height)
{
  width = 0.f;
  height = 0.f;
  if (!face)
    return;
  cairo_save(mCr);
  SetFont(face, text);
  const std::string s(str);
  cairo_text_extents_t extents;
  cairo_text_extents(mCr, s.c_str(), &extents);
  cairo_font_extents_t fontExtents;
  cairo_font_extents(mCr, &fontExtents);
  cairo_restore(mCr);
  width = static_cast<float>(extents.x_advance);
  height = static_cast<float>(fontExtents.ascent + fontExtents.descent);
}

void CairoCanvas::DrawText(const FontFace* face, const IText& text, std::string_view str, const IRECT& r)
{
  if (!face || str.empty() || text.mFGColor.Transparent())
    return;
  const std::string s(str);
  cairo_save(mCr);
  SetFont(face, text);
  cairo_text_extents_t extents;
  cairo_text_extents(mCr, s.c_str(), &extents);
  cairo_font_extents_t fe;
  cairo_font_extents(mCr, &fe);
  double x = r.L;
  if (text.mAlign == EAlign::Center)
    x = r.MW() - 0.5 * extents.x_advance;
  else if (text.mAlign == EAlign::Far)
    x = r.R - extents.x_advance;
  double y = r.MH() + 0.5 * (fe.ascent - fe.descent);
  if (text.mVAlign == EVAlign::Top)
    y = r.T + fe.ascent;
  else if (text.mVAlign == EVAlign::Bottom)
    y = r.B - fe.descent;
  if (text.mAngle != 0.f)
  {
    cairo_translate(mCr, r.MW(), r.MH());
    cairo_rotate(mCr, static_cast<double>(text.mAngle) * kDegToRad);
    cairo_translate(mCr, -r.MW(), -r.MH());
  }
  SetColor(text.mFGColor);
  cairo_move_to(mCr, x, y);
  cairo_show_text(mCr, s.c_str());
  cairo_restore(mCr);
}

bool CairoCanvas::WritePNG(const char* path) const
{
  cairo_surface_flush(mSurface);
  return cairo_surface_write_to_png(mSurface, path) == CAIRO_STATUS_SUCCESS;
}

bool CairoCanvas::EncodePNG(std::string& png) const
{
  cairo_surface_flush(mSurface);
  png.clear();
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  return cairo_surface_write_to_png_stream(mSurface, append, &png) == CAIRO_STATUS_SUCCESS;
}
