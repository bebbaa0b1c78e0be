// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/drawing/CairoCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "framework/graphics/drawing/BitmapImage.h"
#include "framework/graphics/drawing/FontFace.h"

namespace
{
constexpr double kDegToRad = std::numbers::pi / 180.0;
// The radial convention (0 up, clockwise) to cairo's (0 along +x, clockwise with y down).
double RadialToCairo(float deg) { return (static_cast<double>(deg) - 90.0) * kDegToRad; }

// v rounded, when it is a whole number to well within cairo's precision (1/256 of a pixel).
bool WholePixel(double v, double& whole)
{
  // With scale 2, the value 10.5 gives exactly 21 and is accepted; with scale 1.5, the value 10.3
  // gives 15.45, which is off by more than 1/1024 and is refused.
  whole = std::round(v);
  return std::fabs(v - whole) < 1.0 / 1024.0;
}
} // namespace

// The width and height are rounded separately, so r = l + w matches where cairo draws the
// rectangle; for example L=10.5 and W=3 at scale 2 give l=21, w=6 and r=27.
bool CairoCanvas::DevicePixels(const IRECT& r, double scale, PixelBox& box)
{
  // As cairo places a rectangle: its corner, then its width and height, each scaled.
  double w = 0.0;
  double h = 0.0;
  if (!WholePixel(static_cast<double>(r.L) * scale, box.l) || !WholePixel(static_cast<double>(r.T) * scale, box.t) ||
      !WholePixel(static_cast<double>(r.W()) * scale, w) || !WholePixel(static_cast<double>(r.H()) * scale, h))
    return false;
  box.r = box.l + w;
  box.b = box.t + h;
  return true;
}

// Both sizes are clamped to at least one pixel. The scale is set once on mCr, so every drawing
// call works in points.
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
  // This save is undone by the restore in EndRegion. All rectangles go into one path before
  // clipping, so the clip is their union.
  cairo_save(mCr);
  // The path is emptied first so that leftover path segments do not join the clip.
  cairo_new_path(mCr);
  for (const IRECT& r : region)
    cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_clip(mCr);
  // Cleared before the first drawing, unless that drawing is an opaque copy over all of it.
  mRegion.assign(region.begin(), region.end());
  mBase = base;
  // The clear is deferred to FlushClear so that DrawImage can skip it when an opaque copy replaces
  // the whole region.
  mClearPending = true;
}

void CairoCanvas::FlushClear()
{
  if (!mClearPending)
    return;
  // The flag is reset before painting, so the clear runs at most once per region.
  mClearPending = false;
  // Under the region's clip alone, whatever PushClip has added since.
  cairo_t* cr = cairo_create(mSurface);
  cairo_scale(cr, mScale, mScale);
  for (const IRECT& r : mRegion)
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_clip(cr);
  // SOURCE writes the base colour, alpha included, instead of blending it over the old pixels.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Only alpha is clamped to 0..255; the colour channels are passed through as given.
  cairo_set_source_rgba(cr, mBase.R / 255.0, mBase.G / 255.0, mBase.B / 255.0, std::clamp(mBase.A, 0, 255) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// The box is intersected with each pushed clip in device pixels; a clip whose edges are not on
// whole pixels gives false, which is the cautious answer.
bool CairoCanvas::RegionInside(const PixelBox& box) const
{
  PixelBox clip = box;
  for (const IRECT& c : mClips)
  {
    PixelBox b;
    if (!DevicePixels(c, mScale, b))
      return false;
    clip = {std::max(clip.l, b.l), std::max(clip.t, b.t), std::min(clip.r, b.r), std::min(clip.b, b.b)};
  }
  // Each region rectangle must be on whole pixels and inside the intersection; an empty region
  // passes.
  for (const IRECT& r : mRegion)
  {
    PixelBox b;
    if (!DevicePixels(r, mScale, b) || b.l < clip.l || b.t < clip.t || b.r > clip.r || b.b > clip.b)
      return false;
  }
  return true;
}

void CairoCanvas::EndRegion()
{
  // The pending clear is flushed first, so a region with no drawing is still cleared to its base
  // colour.
  FlushClear();
  // This restore undoes the save in BeginRegion, so every PushClip must have been popped by now.
  cairo_restore(mCr);
  // The flush leaves the drawing in the surface's memory for readers that use Surface() directly.
  cairo_surface_flush(mSurface);
}

void CairoCanvas::PushClip(const IRECT& r)
{
  // Each push saves the state, so the restore in PopClip removes exactly this clip. mClips mirrors
  // the stack for the code that computes in device pixels.
  cairo_save(mCr);
  cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_clip(mCr);
  mClips.push_back(r);
}

void CairoCanvas::PopClip()
{
  cairo_restore(mCr);
  // The check keeps an unmatched PopClip from popping an empty vector.
  if (!mClips.empty())
    mClips.pop_back();
}

void CairoCanvas::SetColor(const IColor& c)
{
  // Channels in 0..255 are mapped to cairo's 0..1 range.
  cairo_set_source_rgba(mCr, c.R / 255.0, c.G / 255.0, c.B / 255.0, std::clamp(c.A, 0, 255) / 255.0);
}

void CairoCanvas::FillRect(const IColor& color, const IRECT& r)
{
  // Every drawing call flushes the pending clear first, even when it then draws nothing, so the
  // background is in place before anything lands on it.
  FlushClear();
  if (color.Transparent())
    return;
  SetColor(color);
  cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_fill(mCr);
}

void CairoCanvas::DrawRect(const IColor& color, const IRECT& r, float thickness)
{
  FlushClear();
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
  // The radius is clamped to half the shorter side: a 10x4 rectangle with radius 5 gets radius 2,
  // which gives fully round ends.
  const double rad = std::clamp(static_cast<double>(radius), 0.0, 0.5 * std::min(r.W(), r.H()));
  if (rad <= 0.0)
  {
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
    return;
  }
  constexpr double kQuarter = std::numbers::pi / 2.0;
  // Starting a new sub-path keeps the first arc from being joined by a line to the current point.
  cairo_new_sub_path(cr);
  // The corners go clockwise from the top right, using cairo's angles with y pointing down.
  cairo_arc(cr, r.R - rad, r.T + rad, rad, -kQuarter, 0.0);
  cairo_arc(cr, r.R - rad, r.B - rad, rad, 0.0, kQuarter);
  cairo_arc(cr, r.L + rad, r.B - rad, rad, kQuarter, 2.0 * kQuarter);
  cairo_arc(cr, r.L + rad, r.T + rad, rad, 2.0 * kQuarter, 3.0 * kQuarter);
  cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, const IRECT& r)
{
  // A zero or negative size adds no path, so the fill or stroke that follows draws nothing.
  if (r.W() <= 0.f || r.H() <= 0.f)
    return;
  // The unit circle is scaled into the ellipse. Restoring before the caller strokes keeps the line
  // width uniform instead of stretching it by the axes.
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
  FlushClear();
  if (color.Transparent())
    return;
  SetColor(color);
  RoundRectPath(mCr, r, cornerRadius);
  cairo_fill(mCr);
}

void CairoCanvas::DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, float thickness)
{
  FlushClear();
  if (color.Transparent() || thickness <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  RoundRectPath(mCr, r, cornerRadius);
  cairo_stroke(mCr);
}

void CairoCanvas::FillEllipse(const IColor& color, const IRECT& r)
{
  FlushClear();
  if (color.Transparent())
    return;
  SetColor(color);
  EllipsePath(mCr, r);
  cairo_fill(mCr);
}

void CairoCanvas::DrawEllipse(const IColor& color, const IRECT& r, float thickness)
{
  FlushClear();
  if (color.Transparent() || thickness <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  EllipsePath(mCr, r);
  cairo_stroke(mCr);
}

void CairoCanvas::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3)
{
  FlushClear();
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
  FlushClear();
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
  FlushClear();
  if (color.Transparent() || thickness <= 0.f || r <= 0.f)
    return;
  SetColor(color);
  cairo_set_line_width(mCr, thickness);
  cairo_new_sub_path(mCr);
  // When toDeg is below fromDeg the arc runs counter-clockwise. For example 0 to 90 maps to -90 to
  // 0 degrees in cairo, which runs from the top to the right.
  if (toDeg >= fromDeg)
    cairo_arc(mCr, cx, cy, r, RadialToCairo(fromDeg), RadialToCairo(toDeg));
  else
    cairo_arc_negative(mCr, cx, cy, r, RadialToCairo(fromDeg), RadialToCairo(toDeg));
  cairo_stroke(mCr);
}

void CairoCanvas::FillArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg)
{
  FlushClear();
  if (color.Transparent() || r <= 0.f)
    return;
  SetColor(color);
  // Starting at the centre makes close_path form a pie slice; the order of the two angles does not
  // matter.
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
  // srcX is in image pixels, so multiplying by the factor gives device pixels: dest.L=10 at scale
  // 2 with srcX=4 and factor 1 gives x=16.
  const double x = dest.L * mScale - srcX * factor;
  const double y = dest.T * mScale - srcY * factor;
  // An opaque image on whole pixels that covers all of dest, itself on whole pixels, replaces what
  // is beneath: drawn as a copy (the same pixels as blending it over, without reading them first).
  PixelBox box;
  // A copy needs an opaque source at a whole-pixel offset whose rectangle covers dest's
  // whole-pixel box.
  const bool copy = image.IsOpaque(source) && x == std::floor(x) && y == std::floor(y) &&
                    DevicePixels(dest, mScale, box) && box.l >= x && box.t >= y &&
                    box.r <= x + cairo_image_surface_get_width(source) &&
                    box.b <= y + cairo_image_surface_get_height(source);
  // The clear is skipped only when the copy covers every pixel of the region within the pushed
  // clips; otherwise it is done now.
  if (copy && mClearPending && RegionInside(box))
    mClearPending = false; // every pixel of the region is about to be replaced
  else
    FlushClear();
  cairo_save(mCr);
  cairo_rectangle(mCr, dest.L, dest.T, dest.W(), dest.H());
  cairo_clip(mCr);
  // The identity matrix is set after clipping, so the source is placed in device pixels and is
  // copied without resampling at whole offsets.
  cairo_identity_matrix(mCr);
  cairo_set_source_surface(mCr, source, x, y);
  cairo_pattern_set_filter(cairo_get_source(mCr), CAIRO_FILTER_BILINEAR);
  if (copy)
    cairo_set_operator(mCr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(mCr);
  cairo_restore(mCr);
}

void CairoCanvas::PaintRotated(cairo_t* cr, cairo_surface_t* source, float cx, float cy, float angleDeg) const
{
  const double w = cairo_image_surface_get_width(source);
  const double h = cairo_image_surface_get_height(source);
  cairo_save(cr);
  // The transform translates to the centre, rotates, and then undoes the canvas scale, so source
  // pixels map one to one onto device pixels before the turn, with the image centred on the
  // origin.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, static_cast<double>(angleDeg) * kDegToRad);
  cairo_scale(cr, 1.0 / mScale, 1.0 / mScale);
  cairo_set_source_surface(cr, source, -0.5 * w, -0.5 * h);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_restore(cr);
}

void CairoCanvas::RenderRotated(cairo_surface_t* copy, cairo_surface_t* source, float cx, float cy, float angleDeg,
                                int x, int y, int w, int h)
{
  // The canvas itself serves as the transparent image drawn on, so that cairo and pixman see the
  // same surface, scale and clips as in a direct draw and sample the image at the same places.
  // Its pixels there are set aside in copy, cleared, drawn over (the result over transparent
  // pixels is the filtered image itself), then swapped with copy's.
  cairo_surface_flush(mSurface);
  // The flushes make the memory current before it is read; the dirty marks after each write tell
  // cairo that the pixels changed.
  cairo_surface_flush(copy);
  unsigned char* canvas = cairo_image_surface_get_data(mSurface);
  const size_t canvasStride = static_cast<size_t>(cairo_image_surface_get_stride(mSurface));
  unsigned char* out = cairo_image_surface_get_data(copy);
  const size_t outStride = static_cast<size_t>(cairo_image_surface_get_stride(copy));
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  const auto canvasRow = [&](int row) {
    // x, y, w and h must lie inside the canvas; DrawRotatedImage clamps them to it.
    return canvas + static_cast<size_t>(y + row) * canvasStride + static_cast<size_t>(x) * 4;
  };
  for (int row = 0; row < h; ++row)
  {
    // The canvas pixels are saved into copy and then zeroed, so the paint below lands on
    // transparent pixels.
    std::memcpy(out + static_cast<size_t>(row) * outStride, canvasRow(row), rowBytes);
    std::memset(canvasRow(row), 0, rowBytes);
  }
  cairo_surface_mark_dirty_rectangle(mSurface, x, y, w, h);

  // This fresh context repeats the canvas scale and each pushed clip, so the paint samples as mCr
  // would.
  cairo_t* cr = cairo_create(mSurface);
  cairo_scale(cr, mScale, mScale);
  for (const IRECT& c : mClips)
  {
    cairo_rectangle(cr, c.L, c.T, c.W(), c.H());
    cairo_clip(cr);
  }
  PaintRotated(cr, source, cx, cy, angleDeg);
  cairo_destroy(cr);
  cairo_surface_flush(mSurface);

  // Swapping gives the canvas back its saved pixels and leaves the rendering in copy.
  for (int row = 0; row < h; ++row)
    std::swap_ranges(canvasRow(row), canvasRow(row) + rowBytes, out + static_cast<size_t>(row) * outStride);
  cairo_surface_mark_dirty_rectangle(mSurface, x, y, w, h);
  cairo_surface_mark_dirty(copy);
}

void CairoCanvas::DrawRotatedImage(const BitmapImage& image, int imageScale, float cx, float cy, float angleDeg)
{
  FlushClear();
  const double factor = static_cast<double>(mScale) / std::max(1, imageScale);
  // The pending clear was flushed above, so the rendering cannot skip it.
  cairo_surface_t* source = image.SurfaceAtScale(factor);

  // The device pixels the turned image can reach: its bounding box (with a margin for the
  // filter), inside the canvas and the rectangles of PushClip.
  const double w = cairo_image_surface_get_width(source);
  const double h = cairo_image_surface_get_height(source);
  const double rad = static_cast<double>(angleDeg) * kDegToRad;
  // This is the bounding box of the turned image plus 2 pixels of margin: a 40x20 image at 90
  // degrees gives halfW = 0.5*20+2 = 12 and halfH = 0.5*40+2 = 22.
  const double halfW = 0.5 * (std::fabs(w * std::cos(rad)) + std::fabs(h * std::sin(rad))) + 2.0;
  const double halfH = 0.5 * (std::fabs(w * std::sin(rad)) + std::fabs(h * std::cos(rad))) + 2.0;
  const double dcx = static_cast<double>(cx) * mScale;
  const double dcy = static_cast<double>(cy) * mScale;
  // The edges are rounded outward to whole pixels and clamped to the canvas.
  double l = std::max(0.0, std::floor(dcx - halfW));
  double t = std::max(0.0, std::floor(dcy - halfH));
  double r = std::min(static_cast<double>(mPixelWidth), std::ceil(dcx + halfW));
  double b = std::min(static_cast<double>(mPixelHeight), std::ceil(dcy + halfH));
  // The clip in points starts unbounded and is narrowed by each pushed clip; it becomes part of
  // the key, so a different clip renders anew.
  IRECT clip(-1e9f, -1e9f, 1e9f, 1e9f);
  for (const IRECT& c : mClips)
  {
    clip = IRECT(std::max(clip.L, c.L), std::max(clip.T, c.T), std::min(clip.R, c.R), std::min(clip.B, c.B));
    l = std::max(l, std::floor(static_cast<double>(c.L) * mScale));
    t = std::max(t, std::floor(static_cast<double>(c.T) * mScale));
    r = std::min(r, std::ceil(static_cast<double>(c.R) * mScale));
    b = std::min(b, std::ceil(static_cast<double>(c.B) * mScale));
  }
  // When nothing is visible the method returns without touching the kept renderings.
  if (!(r > l && b > t))
    return;

  BitmapImage::RotatedKey key;
  key.scale = mScale;
  key.imageScale = imageScale;
  key.cx = cx;
  key.cy = cy;
  key.angle = angleDeg;
  key.clipL = clip.L;
  key.clipT = clip.T;
  key.clipR = clip.R;
  key.clipB = clip.B;
  // The floor and ceil above make l, t, r and b whole numbers, so these casts are exact.
  key.x = static_cast<int>(l);
  key.y = static_cast<int>(t);
  key.w = static_cast<int>(r - l);
  key.h = static_cast<int>(b - t);

  bool drawnBefore = false;
  BitmapImage::RotatedCopy& kept = image.RotatedAt(key, drawnBefore);
  if (!kept.valid)
  {
    // Drawn directly the first time: a knob being turned is drawn at each angle once.
    if (!drawnBefore)
    {
      PaintRotated(mCr, source, cx, cy, angleDeg);
      return;
    }
    if (!kept.surface) // else memory of this size left by an earlier angle
    {
      kept.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.w, key.h);
      // If allocation fails, the image is painted directly and the entry stays invalid.
      if (cairo_surface_status(kept.surface) != CAIRO_STATUS_SUCCESS)
      {
        cairo_surface_destroy(kept.surface);
        kept.surface = nullptr;
        PaintRotated(mCr, source, cx, cy, angleDeg);
        return;
      }
    }
    RenderRotated(kept.surface, source, cx, cy, angleDeg, key.x, key.y, key.w, key.h);
    kept.valid = true;
  }
  cairo_surface_t* copy = kept.surface;
  cairo_save(mCr);
  cairo_identity_matrix(mCr);
  // With the identity matrix, the copy lands on device pixels (l, t) exactly; the default OVER
  // operator composites it as the direct draw would.
  cairo_set_source_surface(mCr, copy, l, t);
  cairo_paint(mCr);
  cairo_restore(mCr);
}

void CairoCanvas::SetFont(const FontFace* face, const IText& text)
{
  cairo_set_font_face(mCr, face->CairoFace());
  // The size is kept at 0.1 point or more.
  cairo_set_font_size(mCr, std::max(0.1f, text.mSize));
}

void CairoCanvas::MeasureText(const FontFace* face, const IText& text, std::string_view str, float& width, float& height)
{
  width = 0.f;
  height = 0.f;
  if (!face)
    return;
  // save and restore keep the font from staying set on mCr.
  cairo_save(mCr);
  SetFont(face, text);
  // The text is copied into a std::string because cairo needs a NUL-terminated string.
  const std::string s(str);
  cairo_text_extents_t extents;
  cairo_text_extents(mCr, s.c_str(), &extents);
  cairo_font_extents_t fontExtents;
  cairo_font_extents(mCr, &fontExtents);
  cairo_restore(mCr);
  // Width is the advance, not the ink extents; height is ascent plus descent, so it does not
  // depend on the text.
  width = static_cast<float>(extents.x_advance);
  height = static_cast<float>(fontExtents.ascent + fontExtents.descent);
}

void CairoCanvas::DrawText(const FontFace* face, const IText& text, std::string_view str, const IRECT& r)
{
  FlushClear();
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
  // For example, r from 0 to 100 with an advance of 40 and Center alignment gives x=30.
  if (text.mAlign == EAlign::Center)
    x = r.MW() - 0.5 * extents.x_advance;
  else if (text.mAlign == EAlign::Far)
    x = r.R - extents.x_advance;
  // The baseline is placed so the band from ascent to descent is centred: MH=50 with ascent 12 and
  // descent 4 gives y=54.
  double y = r.MH() + 0.5 * (fe.ascent - fe.descent);
  if (text.mVAlign == EVAlign::Top)
    y = r.T + fe.ascent;
  else if (text.mVAlign == EVAlign::Bottom)
    y = r.B - fe.descent;
  // The turn is about r's centre and is applied after the position is computed.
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
  // The callback appends each chunk to the string and never reports an error.
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  return cairo_surface_write_to_png_stream(mSurface, append, &png) == CAIRO_STATUS_SUCCESS;
}
