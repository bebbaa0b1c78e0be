// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/artwork/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace artwork
{
namespace
{
// Converts degrees to radians for Polar and DrawTextAround.
constexpr double kDegToRad = std::numbers::pi / 180.0;

// Blurs a one-byte-per-pixel buffer in place with a Gaussian of sigma pixels, edges repeated.
void BlurA8(unsigned char* data, int width, int height, int stride, double sigmaPx)
{
  // A zero or negative sigma leaves the mask exactly as drawn.
  if (sigmaPx <= 0.0)
    return;
  // Three sigmas hold nearly all of the Gaussian's weight. For example, sigma 1.5 px gives a
  // radius of 5 and an 11-tap kernel.
  const int radius = static_cast<int>(std::ceil(3.0 * sigmaPx));
  std::vector<float> kernel(2 * radius + 1);
  float sum = 0.0f;
  for (int i = -radius; i <= radius; ++i)
  {
    kernel[i + radius] = static_cast<float>(std::exp(-(i * i) / (2.0 * sigmaPx * sigmaPx)));
    sum += kernel[i + radius];
  }
  // Normalising makes the taps sum to 1, so a flat area keeps its value and the cut-off tails
  // don't dim the result.
  for (float& k : kernel)
    k /= sum;

  // The work is done in a packed float copy: the surface stride can exceed the width, and rounding
  // to bytes between the two passes would lose precision.
  std::vector<float> plane(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      plane[static_cast<std::size_t>(y) * width + x] = data[y * stride + x];

  std::vector<float> line;
  // Horizontal pass.
  line.resize(width);
  for (int y = 0; y < height; ++y)
  {
    float* row = &plane[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x)
    {
      float acc = 0.0f;
      for (int i = -radius; i <= radius; ++i)
        acc += kernel[i + radius] * row[std::clamp(x + i, 0, width - 1)];
      line[x] = acc;
    }
    // Results go to a separate line buffer first. Writing back straight into the row would feed
    // already blurred values into the neighbours still being summed.
    std::copy(line.begin(), line.end(), row);
  }
  // Vertical pass.
  line.resize(height);
  // A horizontal pass followed by a vertical one gives the same result as a full two-dimensional
  // Gaussian, at far lower cost.
  for (int x = 0; x < width; ++x)
  {
    for (int y = 0; y < height; ++y)
    {
      float acc = 0.0f;
      for (int i = -radius; i <= radius; ++i)
        acc += kernel[i + radius] * plane[static_cast<std::size_t>(std::clamp(y + i, 0, height - 1)) * width + x];
      line[y] = acc;
    }
    for (int y = 0; y < height; ++y)
      plane[static_cast<std::size_t>(y) * width + x] = line[y];
  }

  // Rounds each value and clamps it back to the 0..255 byte range of an A8 pixel.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      data[y * stride + x] = static_cast<unsigned char>(
          std::clamp(std::lround(plane[static_cast<std::size_t>(y) * width + x]), 0L, 255L));
}

// An integer rectangle in device pixels: top-left corner x, y and size w, h.
struct DeviceBox
{
  int x;
  int y;
  int w;
  int h;
};

// The device-pixel box around the shape, widened by pad pixels on every side.
DeviceBox ShapeBox(cairo_t* cr, const ShapeFn& shape, int pad)
{
  cairo_save(cr);
  cairo_new_path(cr);
  shape(cr);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The fill extents are in user space. Mapping all four corners to device space and taking the
  // min and max still gives a box that encloses the shape when the matrix rotates it.
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  double xs[4] = {x1, x2, x1, x2};
  double ys[4] = {y1, y1, y2, y2};
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (int i = 0; i < 4; ++i)
  {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    minX = std::min(minX, xs[i]);
    minY = std::min(minY, ys[i]);
    maxX = std::max(maxX, xs[i]);
    maxY = std::max(maxY, ys[i]);
  }
  cairo_restore(cr);
  // Flooring the low edge and ceiling the high edge grows the box out to whole pixels. For
  // example, x extents 10.3..20.6 with pad 2 give x 8 and w 21 + 2 - 8 = 15.
  const int bx = static_cast<int>(std::floor(minX)) - pad;
  const int by = static_cast<int>(std::floor(minY)) - pad;
  return {bx, by, static_cast<int>(std::ceil(maxX)) + pad - bx,
          static_cast<int>(std::ceil(maxY)) + pad - by};
}

// Returns the length in device pixels of one user unit along x. This is a single factor, so it
// fits a uniform scale.
double DeviceScale(cairo_t* cr)
{
  double dx = 1.0, dy = 0.0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

// A mask surface covering box whose context draws in the user space of cr.
ContextPtr MaskContext(cairo_t* cr, cairo_surface_t* mask, const DeviceBox& box)
{
  ContextPtr mc(cairo_create(mask));
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Shifting only the translation puts device pixel (box.x, box.y) at the mask's origin while
  // keeping cr's scale and rotation.
  m.x0 -= box.x;
  m.y0 -= box.y;
  cairo_set_matrix(mc.get(), &m);
  cairo_set_antialias(mc.get(), CAIRO_ANTIALIAS_GRAY);
  return mc;
}

void ApplyMask(cairo_t* cr, cairo_surface_t* mask, Color color, double xPx, double yPx)
{
  cairo_save(cr);
  // With the identity matrix, xPx and yPx are device pixels, the same space the mask box was
  // measured in.
  cairo_identity_matrix(cr);
  SetColor(cr, color);
  cairo_mask_surface(cr, mask, xPx, yPx);
  cairo_restore(cr);
}

FT_Library FreeType()
{
  // The library is started on first use and kept for the life of the process. If start-up throws,
  // the next call tries again, as C++ static initialisation does.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
      throw std::runtime_error("FreeType could not start");
    return lib;
  }();
  return library;
}

// Only this key's address identifies the attached face; its contents are never read.
const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face)
{
  // Runs when cairo drops the font face, so the FreeType face is freed together with it.
  FT_Done_Face(static_cast<FT_Face>(face));
}
}  // namespace

Color Mix(Color from, Color to, double t)
{
  // Interpolates each channel linearly, alpha included, and t is not clamped. For example, r from
  // 0 to 1 with t 0.25 gives 0.25.
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Color WithAlpha(Color color, double alpha)
{
  color.a = alpha;
  return color;
}

SurfacePtr NewSurface(int widthPx, int heightPx, cairo_format_t format)
{
  SurfacePtr surface(cairo_image_surface_create(format, widthPx, heightPx));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not make a surface");
  return surface;
}

ContextPtr NewPointContext(cairo_surface_t* surface)
{
  ContextPtr cr(cairo_create(surface));
  // After this scale, user units are points. Slight hinting with hint metrics off keeps glyph
  // advances unrounded, so text widths scale smoothly.
  cairo_scale(cr.get(), kPixelsPerPoint, kPixelsPerPoint);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr.get(), options);
  cairo_font_options_destroy(options);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
  return cr;
}

void SetColor(cairo_t* cr, Color color)
{
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void CirclePath(cairo_t* cr, double cx, double cy, double r)
{
  // Starting a new sub-path stops cairo from drawing a line from the previous current point to the
  // start of the circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0.0, 2.0 * std::numbers::pi);
  cairo_close_path(cr);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius)
{
  // The radius is clamped to half the shorter side. For example, w 10, h 4 and radius 6 give r 2,
  // a full stadium shape.
  const double r = std::min({radius, w / 2.0, h / 2.0});
  const double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  // The corners are traced clockwise on screen (y points down): top-right, bottom-right,
  // bottom-left, top-left.
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2.0, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, pi / 2.0);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2.0, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 1.5 * pi);
  cairo_close_path(cr);
}

void SetVerticalGradient(cairo_t* cr, double y0, double y1, Color top, Color bottom)
{
  // The colour varies along y only. Outside y0..y1 a cairo linear gradient pads with the end
  // colours by default.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
  cairo_pattern_add_color_stop_rgba(pattern, 0.0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1.0, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

Point Polar(double cx, double cy, double radius, double angleDeg)
{
  const double a = angleDeg * kDegToRad;
  // Angle 0 points straight up and angles grow clockwise on screen. For example, 90 degrees gives
  // (cx + r, cy).
  return {cx + radius * std::sin(a), cy - radius * std::cos(a)};
}

void PaintBlurred(cairo_t* cr, const ShapeFn& shape, double sigma, Color color, double dx,
                  double dy)
{
  const double scale = DeviceScale(cr);
  const double sigmaPx = sigma * scale;
  // Padding by three sigmas plus two pixels keeps the blur's tail inside the mask instead of
  // cutting it off at the edge.
  const DeviceBox box = ShapeBox(cr, shape, static_cast<int>(std::ceil(3.0 * sigmaPx)) + 2);
  SurfacePtr mask = NewSurface(box.w, box.h, CAIRO_FORMAT_A8);
  {
    ContextPtr mc = MaskContext(cr, mask.get(), box);
    shape(mc.get());
    // Only coverage matters in an A8 mask, so the shape is filled fully opaque.
    cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
    cairo_fill(mc.get());
  }
  // Cairo needs a flush before its pixels are touched directly, and mark_dirty afterwards so it
  // rereads them.
  cairo_surface_flush(mask.get());
  BlurA8(cairo_image_surface_get_data(mask.get()), box.w, box.h,
         cairo_image_surface_get_stride(mask.get()), sigmaPx);
  cairo_surface_mark_dirty(mask.get());
  double odx = dx, ody = dy;
  // The offset is in user units. It is turned into a device distance so the blurred copy lands
  // shifted from the shape's own box.
  cairo_user_to_device_distance(cr, &odx, &ody);
  ApplyMask(cr, mask.get(), color, box.x + odx, box.y + ody);
}

void PaintInnerShadow(cairo_t* cr, const ShapeFn& shape, double sigma, Color color, double dx,
                      double dy)
{
  const double scale = DeviceScale(cr);
  const double sigmaPx = sigma * scale;
  double odx = dx, ody = dy;
  cairo_user_to_device_distance(cr, &odx, &ody);
  // The pad also covers the offset, so the shifted hole and its blurred rim both fit inside the
  // mask.
  const int pad = static_cast<int>(std::ceil(3.0 * sigmaPx + std::max(std::abs(odx), std::abs(ody)))) + 2;
  const DeviceBox box = ShapeBox(cr, shape, pad);
  SurfacePtr mask = NewSurface(box.w, box.h, CAIRO_FORMAT_A8);
  {
    ContextPtr mc = MaskContext(cr, mask.get(), box);
    cairo_save(mc.get());
    // The whole mask is painted opaque, ignoring the transform. The shifted shape is then cleared
    // out, leaving coverage only outside it.
    cairo_identity_matrix(mc.get());
    cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
    cairo_paint(mc.get());
    cairo_restore(mc.get());
    // The translation is applied in user space on top of the mask matrix, so dx and dy scale just
    // as they do in cr.
    cairo_translate(mc.get(), dx, dy);
    shape(mc.get());
    cairo_set_operator(mc.get(), CAIRO_OPERATOR_CLEAR);
    cairo_fill(mc.get());
  }
  cairo_surface_flush(mask.get());
  BlurA8(cairo_image_surface_get_data(mask.get()), box.w, box.h,
         cairo_image_surface_get_stride(mask.get()), sigmaPx);
  cairo_surface_mark_dirty(mask.get());
  cairo_save(cr);
  cairo_new_path(cr);
  shape(cr);
  // Clipping to the unshifted shape lets the blurred outside-coverage show only as a rim inside
  // the shape's edge.
  cairo_clip(cr);
  ApplyMask(cr, mask.get(), color, box.x, box.y);
  cairo_restore(cr);
}

void PaintBrushedTexture(cairo_t* cr, double x, double y, double w, double h, double strength,
                         unsigned seed)
{
  const double scale = DeviceScale(cr);
  const int wPx = static_cast<int>(std::ceil(w * scale));
  const int hPx = static_cast<int>(std::ceil(h * scale));
  SurfacePtr texture = NewSurface(wPx, hPx);
  // Seeds a xorshift32 generator, so the same seed always yields the same texture.
  std::uint32_t state = seed * 2654435761u + 0x9e3779b9u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state onto roughly -1..1.
    return static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
  };
  constexpr int kStreak = 48;  // pixels over which the streaks are averaged
  // The row holds wPx + kStreak samples, so the sliding window still has kStreak values ahead of
  // it at the last column.
  std::vector<double> raw(wPx + kStreak);
  unsigned char* data = cairo_image_surface_get_data(texture.get());
  const int stride = cairo_image_surface_get_stride(texture.get());
  for (int row = 0; row < hPx; ++row)
  {
    const double rowShade = next() * 0.35;
    for (double& v : raw)
      v = next();
    double running = 0.0;
    for (int i = 0; i < kStreak; ++i)
      running += raw[i];
    auto* line = reinterpret_cast<std::uint32_t*>(data + row * stride);
    for (int col = 0; col < wPx; ++col)
    {
      // Dividing a sum of 48 values by sqrt(48) gives it the spread of a single sample: each has
      // variance 1/3, the sum 16, and 16/48 is 1/3.
      const double streak = running / std::sqrt(static_cast<double>(kStreak));
      // Slides the window one column to the right: it adds the sample that enters and drops the
      // one that leaves.
      running += raw[col + kStreak] - raw[col];
      const double v = (0.55 * streak + rowShade + 0.25 * next()) * strength;
      const double alpha = std::min(1.0, std::abs(v));
      const auto a = static_cast<std::uint32_t>(std::lround(alpha * 255.0));
      // Positive values become white and negative ones black, each with alpha |v|. Because the
      // colour is premultiplied, white channels equal the alpha.
      const std::uint32_t c = v > 0.0 ? a : 0u;  // premultiplied white or black
      line[col] = (a << 24) | (c << 16) | (c << 8) | c;
    }
  }
  cairo_surface_mark_dirty(texture.get());
  cairo_save(cr);
  double ox = x, oy = y;
  cairo_user_to_device(cr, &ox, &oy);
  cairo_identity_matrix(cr);
  // Rounding the origin to whole device pixels maps texture pixels one to one, with no resampling
  // blur.
  cairo_set_source_surface(cr, texture.get(), std::round(ox), std::round(oy));
  cairo_paint(cr);
  cairo_restore(cr);
}

Font::Font(const std::string& path)
{
  FT_Face face = nullptr;
  if (FT_New_Face(FreeType(), path.c_str(), 0, &face) != 0)
    throw std::runtime_error("cannot open the font " + path);
  // Cap height is stored as a fraction of the em. If the OS/2 table is missing or reports zero,
  // mCapHeight keeps its initial value.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 != nullptr && os2->sCapHeight > 0)
    mCapHeight = static_cast<double>(os2->sCapHeight) / face->units_per_EM;
  mFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  // The FreeType face is tied to the cairo face. If that fails, both are released here before
  // throwing.
  if (cairo_font_face_set_user_data(mFace, &kFaceKey, face, DoneFace) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(mFace);
    FT_Done_Face(face);
    throw std::runtime_error("cairo could not take the font " + path);
  }
}

Font::~Font()
{
  cairo_font_face_destroy(mFace);
}

namespace
{
struct Glyphs
{
  std::vector<cairo_glyph_t> glyphs;
  double width = 0.0;
};

Glyphs Shape(cairo_t* cr, const TextStyle& style, std::string_view utf8)
{
  cairo_set_font_face(cr, style.font->Face());
  cairo_set_font_size(cr, style.size);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* raw = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(font, 0.0, 0.0, utf8.data(), static_cast<int>(utf8.size()),
                                       &raw, &count, nullptr, nullptr, nullptr) !=
      CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not lay out a text");
  Glyphs result;
  result.glyphs.assign(raw, raw + count);
  cairo_glyph_free(raw);
  for (int i = 0; i < count; ++i)
    result.glyphs[i].x += i * style.tracking;
  if (count > 0)
  {
    cairo_text_extents_t last;
    cairo_scaled_font_glyph_extents(font, &result.glyphs[count - 1], 1, &last);
    // The width ends at the last glyph's advance, so no tracking is added after the final glyph.
    result.width = result.glyphs[count - 1].x + last.x_advance;
  }
  return result;
}
}  // namespace

double TextWidth(cairo_t* cr, const TextStyle& style, std::string_view utf8)
{
  // Shape sets the font face and size on cr; the save and restore keep the caller's font.
  cairo_save(cr);
  const double width = Shape(cr, style, utf8).width;
  cairo_restore(cr);
  return width;
}

void DrawText(cairo_t* cr, const TextStyle& style, std::string_view utf8, double x, double yMid,
              Align align)
{
  cairo_save(cr);
  Glyphs shaped = Shape(cr, style, utf8);
  double left = x;
  if (align == Align::Centre)
    left = x - shaped.width / 2.0;
  else if (align == Align::Right)
    left = x - shaped.width;
  // The baseline sits half a cap height below yMid, which centres capitals on yMid. For example,
  // cap height 0.7 at size 10 puts it 3.5 below.
  const double baseline = yMid + style.font->CapHeight() * style.size / 2.0;
  for (cairo_glyph_t& g : shaped.glyphs)
  {
    g.x += left;
    g.y += baseline;
  }
  SetColor(cr, style.color);
  cairo_show_glyphs(cr, shaped.glyphs.data(), static_cast<int>(shaped.glyphs.size()));
  cairo_restore(cr);
}

void DrawTextAround(cairo_t* cr, const TextStyle& style, std::string_view utf8, double cx,
                    double cy, double radius, double angleDeg)
{
  const double halfW = TextWidth(cr, style, utf8) / 2.0;
  const double halfH = style.font->CapHeight() * style.size / 2.0;
  const double a = angleDeg * kDegToRad;
  // The push is the text box's half-extent along the angle: half the height at 0 degrees and half
  // the width at 90. This puts the label's near edge on the radius instead of its centre.
  const double push = halfW * std::abs(std::sin(a)) + halfH * std::abs(std::cos(a));
  const Point p = Polar(cx, cy, radius + push, angleDeg);
  DrawText(cr, style, utf8, p.x, p.y, Align::Centre);
}
}  // namespace artwork
