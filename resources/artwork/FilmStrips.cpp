// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/artwork/FilmStrips.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>

#include "resources/artwork/Palette.h"

namespace artwork
{
namespace
{
namespace pal = palette;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
// The large knob is drawn at a skirt radius of 38 points and scaled to 37, the radius the
// background's scales are spaced from.
constexpr double kKnobScale = 37.0 / 38.0;

void ScaleAbout(cairo_t* cr, double c, double factor)
{
  cairo_translate(cr, c, c);
  cairo_scale(cr, factor, factor);
  cairo_translate(cr, -c, -c);
}

// A picture of frameCount frames of frameW x frameH points, stacked vertically or side by
// side, each drawn by drawFrame with the origin at the frame's top left and clipped to it.
// cellW lets a horizontal strip keep whole-point frames when its pixel width is odd.
SurfacePtr Strip(int widthPx, int heightPx, int frameCount, bool horizontal, double frameW, double frameH,
                 const std::function<void(cairo_t*, int)>& drawFrame)
{
  SurfacePtr surface = NewSurface(widthPx, heightPx);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  for (int i = 0; i < frameCount; ++i)
  {
    cairo_save(cr);
    cairo_translate(cr, horizontal ? i * frameW : 0.0, horizontal ? 0.0 : i * frameH);
    cairo_rectangle(cr, 0, 0, frameW, frameH);
    cairo_clip(cr);
    drawFrame(cr, i);
    cairo_restore(cr);
  }
  cairo_surface_flush(surface.get());
  return surface;
}

ShapeFn Circle(double cx, double cy, double r)
{
  return [=](cairo_t* cr) { CirclePath(cr, cx, cy, r); };
}

ShapeFn RoundBox(double x, double y, double w, double h, double radius)
{
  return [=](cairo_t* cr) { RoundedRectPath(cr, x, y, w, h, radius); };
}

void FillRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Color inner, Color outer)
{
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  cairo_pattern_add_color_stop_rgba(p, 0.0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1.0, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Concentric fine rings of varying brightness: the turned finish of a knob cap. The same at
// every angle, so the cap looks alike however the knob is turned.
void SpunRings(cairo_t* cr, double cx, double cy, double radius, double step, double strength, std::uint32_t seed)
{
  std::uint32_t state = seed;
  cairo_save(cr);
  cairo_set_line_width(cr, step);
  for (double r = step; r < radius; r += step)
  {
    state = state * 1664525u + 1013904223u;
    const double v = (static_cast<double>(state >> 8) / 16777216.0) * 2.0 - 1.0;
    SetColor(cr, v > 0 ? WithAlpha(pal::kWhite, v * strength) : WithAlpha(pal::kShadow, -v * strength * 1.4));
    CirclePath(cr, cx, cy, r);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Ridges around a knob's skirt between two radii.
void Knurl(cairo_t* cr, double cx, double cy, double rIn, double rOut, int count, double strength)
{
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i < count; ++i)
  {
    const double a = 360.0 * i / count;
    const double half = 360.0 / count / 4.0;
    for (const auto& [offset, color] :
         {std::pair{-half, WithAlpha(pal::kWhite, 0.10 * strength)}, std::pair{half, WithAlpha(pal::kShadow, 0.45 * strength)}})
    {
      const Point p0 = Polar(cx, cy, rIn, a + offset);
      const Point p1 = Polar(cx, cy, rOut, a + offset);
      cairo_set_line_width(cr, rOut * (360.0 / count / 2.0) * kDeg);
      SetColor(cr, color);
      cairo_move_to(cr, p0.x, p0.y);
      cairo_line_to(cr, p1.x, p1.y);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

void PointerLine(cairo_t* cr, double cx, double cy, double r0, double r1, double width)
{
  const Point a = Polar(cx, cy, r0, 0.0);
  const Point b = Polar(cx, cy, r1, 0.0);
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width + 1.1);
  SetColor(cr, WithAlpha(pal::kShadow, 0.6));
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_stroke(cr);
  cairo_set_line_width(cr, width);
  SetColor(cr, pal::kPointer);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Large knob, 100 x 100 points, skirt radius 37: black anodised skirt with ridges, a turned
// cap and a cream pointer at the top. Its lighting is the same at every angle; the fixed
// highlight is the overlay's.
SurfacePtr KnobFace()
{
  SurfacePtr surface = NewSurface(200, 200);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  const double c = 50.0;
  ScaleAbout(cr, c, kKnobScale);
  CirclePath(cr, c, c, 38.0);
  FillRadial(cr, c, c, 30.0, 38.0, Rgb(34, 36, 40), Rgb(17, 18, 20));
  Knurl(cr, c, c, 33.6, 37.7, 90, 1.0);
  // Edge of the skirt.
  cairo_set_line_width(cr, 0.6);
  SetColor(cr, WithAlpha(pal::kWhite, 0.10));
  CirclePath(cr, c, c, 37.7);
  cairo_stroke(cr);
  // Chamfer between skirt and cap.
  CirclePath(cr, c, c, 33.4);
  FillRadial(cr, c, c, 31.0, 33.4, Rgb(70, 73, 79), Rgb(40, 42, 46));
  // Cap.
  CirclePath(cr, c, c, 31.2);
  FillRadial(cr, c, c, 0.0, 31.2, Rgb(40, 42, 47), Rgb(27, 28, 32));
  cairo_save(cr);
  CirclePath(cr, c, c, 31.2);
  cairo_clip(cr);
  SpunRings(cr, c, c, 31.2, 0.5, 0.05, 0x1234567u);
  cairo_restore(cr);
  cairo_set_line_width(cr, 0.5);
  SetColor(cr, WithAlpha(pal::kShadow, 0.7));
  CirclePath(cr, c, c, 31.2);
  cairo_stroke(cr);
  // Pointer: a line on the cap and a notch on the skirt.
  PointerLine(cr, c, c, 14.0, 28.6, 2.3);
  PointerLine(cr, c, c, 34.6, 37.0, 1.5);
  cairo_surface_flush(surface.get());
  return surface;
}

// The fixed light over the large knob, 128 x 128 points, centred on the face: the bow-tie
// sheen of a turned cap, a soft spot and lit upper edges. Transparent everywhere else.
SurfacePtr KnobOverlay()
{
  SurfacePtr surface = NewSurface(256, 256);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  const double c = 64.0;
  ScaleAbout(cr, c, kKnobScale);
  cairo_save(cr);
  CirclePath(cr, c, c, 31.2);
  cairo_clip(cr);
  // Anisotropic reflection of the turned cap: two opposite bright sectors.
  const double step = 0.5;
  for (double a = 0.0; a < 360.0; a += step)
  {
    const double d1 = std::cos((a + 40.0) * kDeg);
    const double d2 = std::cos((a - 140.0) * kDeg);
    const double alpha = 0.20 * std::pow(std::max(0.0, d1), 10.0) + 0.11 * std::pow(std::max(0.0, d2), 10.0);
    if (alpha < 0.002)
      continue;
    const Point p0 = Polar(c, c, 32.0, a - step / 2.0 - 0.05);
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, p0.x, p0.y);
    cairo_arc(cr, c, c, 32.0, (a - step / 2.0 - 0.05 - 90.0) * kDeg, (a + step / 2.0 + 0.05 - 90.0) * kDeg);
    cairo_close_path(cr);
    SetColor(cr, WithAlpha(pal::kWhite, alpha));
    cairo_fill(cr);
  }
  // Soft spot towards the upper left.
  CirclePath(cr, c, c, 31.2);
  FillRadial(cr, c - 9.0, c - 13.0, 0.0, 22.0, WithAlpha(pal::kWhite, 0.13), WithAlpha(pal::kWhite, 0.0));
  cairo_restore(cr);
  // Lit upper edges of the chamfer and the skirt.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (double a = -180.0; a < 180.0; a += 1.0)
  {
    const double lit = std::max(0.0, std::cos((a + 15.0) * kDeg));
    if (lit <= 0.0)
      continue;
    cairo_set_line_width(cr, 0.9);
    SetColor(cr, WithAlpha(pal::kWhite, 0.42 * std::pow(lit, 2.5)));
    cairo_arc(cr, c, c, 32.9, (a - 90.0) * kDeg, (a + 1.05 - 90.0) * kDeg);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    SetColor(cr, WithAlpha(pal::kWhite, 0.26 * std::pow(lit, 3.0)));
    cairo_arc(cr, c, c, 37.3, (a - 90.0) * kDeg, (a + 1.05 - 90.0) * kDeg);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

// The cast shadow under the large knob, 116 x 114 points, centred 10 points below the face.
SurfacePtr KnobShadow()
{
  SurfacePtr surface = NewSurface(232, 228);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  PaintBlurred(cr, Circle(58.0, 57.0, 34.5), 6.0, WithAlpha(pal::kShadow, 0.62));
  cairo_surface_flush(surface.get());
  return surface;
}

// Small knob, 21 x 21 points.
SurfacePtr Trim()
{
  SurfacePtr surface = NewSurface(42, 42);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  const double c = 10.5;
  CirclePath(cr, c, c, 9.0);
  FillRadial(cr, c, c, 6.0, 9.0, Rgb(40, 42, 46), Rgb(16, 17, 19));
  Knurl(cr, c, c, 7.2, 8.9, 30, 1.0);
  cairo_set_line_width(cr, 0.5);
  SetColor(cr, WithAlpha(pal::kWhite, 0.20));
  CirclePath(cr, c, c, 8.75);
  cairo_stroke(cr);
  CirclePath(cr, c, c, 7.0);
  FillRadial(cr, c, c, 0.0, 7.0, Rgb(52, 55, 60), Rgb(30, 32, 36));
  cairo_save(cr);
  CirclePath(cr, c, c, 7.0);
  cairo_clip(cr);
  SpunRings(cr, c, c, 7.0, 0.5, 0.06, 0x7654321u);
  cairo_restore(cr);
  cairo_set_line_width(cr, 0.5);
  SetColor(cr, WithAlpha(pal::kWhite, 0.16));
  CirclePath(cr, c, c, 7.0);
  cairo_stroke(cr);
  PointerLine(cr, c, c, 2.6, 8.2, 1.4);
  cairo_surface_flush(surface.get());
  return surface;
}

// Polished metal across a cylinder of the given width centred on x: dark edges, a bright line.
void SetChromeAcross(cairo_t* cr, double x, double width)
{
  cairo_pattern_t* p = cairo_pattern_create_linear(x - width / 2.0, 0, x + width / 2.0, 0);
  cairo_pattern_add_color_stop_rgb(p, 0.00, 0.30, 0.31, 0.33);
  cairo_pattern_add_color_stop_rgb(p, 0.28, 0.96, 0.96, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 0.78, 0.78, 0.78);
  cairo_pattern_add_color_stop_rgb(p, 0.80, 0.42, 0.43, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 1.00, 0.22, 0.23, 0.25);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// Toggle lever, frames of 23 x 45 points: frame 0 points down, frame 1 up.
SurfacePtr Lever()
{
  return Strip(46, 180, 2, false, 23.0, 45.0, [](cairo_t* cr, int frame) {
    const double cx = 11.5, cy = 22.5;
    const double dir = frame == 1 ? -1.0 : 1.0;
    const double tipY = cy + dir * 15.0;
    // Hex nut, faceted.
    for (int i = 0; i < 6; ++i)
    {
      const double a0 = 60.0 * i + 30.0, a1 = a0 + 60.0;
      const Point p0 = Polar(cx, cy, 7.0, a0);
      const Point p1 = Polar(cx, cy, 7.0, a1);
      const double light = 0.5 + 0.5 * std::cos((a0 + 30.0 + 40.0) * kDeg);
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, p0.x, p0.y);
      cairo_line_to(cr, p1.x, p1.y);
      cairo_close_path(cr);
      SetColor(cr, Mix(Rgb(70, 72, 76), Rgb(214, 214, 210), light));
      cairo_fill(cr);
    }
    cairo_set_line_width(cr, 0.5);
    SetColor(cr, WithAlpha(pal::kShadow, 0.6));
    for (int i = 0; i <= 6; ++i)
    {
      const Point p = Polar(cx, cy, 7.0, 60.0 * i + 30.0);
      i == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
    // Washer and bushing.
    CirclePath(cr, cx, cy, 4.9);
    FillRadial(cr, cx - 1.2, cy - 1.5, 0.0, 5.5, Rgb(230, 230, 226), Rgb(96, 98, 102));
    CirclePath(cr, cx, cy, 3.4);
    FillRadial(cr, cx, cy, 0.0, 3.4, Rgb(8, 8, 9), Rgb(40, 41, 44));
    // The bat: its shadow, then the tapered rod and the ball at its tip.
    auto bat = [=](cairo_t* c) {
      cairo_move_to(c, cx - 1.9, cy);
      cairo_line_to(c, cx - 1.35, tipY);
      cairo_line_to(c, cx + 1.35, tipY);
      cairo_line_to(c, cx + 1.9, cy);
      cairo_close_path(c);
      CirclePath(c, cx, tipY, 3.1);
      CirclePath(c, cx, cy, 1.9);
    };
    PaintBlurred(cr, bat, 1.0, WithAlpha(pal::kShadow, 0.55), 1.0, 1.6);
    cairo_move_to(cr, cx - 1.9, cy);
    cairo_line_to(cr, cx - 1.35, tipY);
    cairo_line_to(cr, cx + 1.35, tipY);
    cairo_line_to(cr, cx + 1.9, cy);
    cairo_close_path(cr);
    SetChromeAcross(cr, cx, 3.8);
    cairo_fill(cr);
    CirclePath(cr, cx, tipY, 3.1);
    FillRadial(cr, cx - 1.0, tipY - 1.1, 0.2, 3.4, Rgb(255, 255, 252), Rgb(84, 86, 90));
    cairo_set_line_width(cr, 0.4);
    SetColor(cr, WithAlpha(pal::kShadow, 0.5));
    CirclePath(cr, cx, tipY, 3.1);
    cairo_stroke(cr);
  });
}

// An amber lamp at (cx, cy), lit or dark.
void Lamp(cairo_t* cr, double cx, double cy, double r, bool lit)
{
  if (lit)
  {
    PaintBlurred(cr, Circle(cx, cy, r * 1.2), r * 0.9, WithAlpha(pal::kAmber, 0.85));
    CirclePath(cr, cx, cy, r);
    FillRadial(cr, cx - r * 0.25, cy - r * 0.3, 0.0, r, pal::kAmberCore, pal::kAmber);
  }
  else
  {
    CirclePath(cr, cx, cy, r);
    FillRadial(cr, cx - r * 0.25, cy - r * 0.3, 0.0, r, Mix(pal::kAmberOff, pal::kWhite, 0.12), Mix(pal::kAmberOff, pal::kShadow, 0.5));
    cairo_set_line_width(cr, 0.4);
    SetColor(cr, WithAlpha(pal::kShadow, 0.7));
    CirclePath(cr, cx, cy, r);
    cairo_stroke(cr);
  }
}

// The dark pill of the small push switches, w x h points.
void Pill(cairo_t* cr, double w, double h)
{
  const ShapeFn body = RoundBox(0.5, 0.5, w - 1.0, h - 1.0, (h - 1.0) / 2.0);
  body(cr);
  SetVerticalGradient(cr, 0.5, h - 0.5, Rgb(50, 53, 58), Rgb(27, 29, 32));
  cairo_fill(cr);
  RoundedRectPath(cr, 0.75, 0.75, w - 1.5, h - 1.5, (h - 1.5) / 2.0);
  cairo_set_line_width(cr, 0.5);
  SetVerticalGradient(cr, 0.5, h - 0.5, WithAlpha(pal::kWhite, 0.16), WithAlpha(pal::kWhite, 0.0));
  cairo_stroke(cr);
  body(cr);
  cairo_set_line_width(cr, 0.5);
  SetColor(cr, WithAlpha(pal::kShadow, 0.8));
  cairo_stroke(cr);
}

// A push switch with a lamp and a legend: frame 0 off, frame 1 on.
SurfacePtr LampSwitch(int widthPx, int heightPx, const Font& lato, const std::string& legend)
{
  const double w = widthPx / kPixelsPerPoint;
  const double h = heightPx / kPixelsPerPoint / 2.0;
  return Strip(widthPx, heightPx, 2, false, w, h, [&](cairo_t* cr, int frame) {
    const bool on = frame == 1;
    Pill(cr, w, h);
    if (legend.empty())
    {
      Lamp(cr, w / 2.0, h / 2.0, 2.1, on);
      return;
    }
    Lamp(cr, 6.6, h / 2.0, 2.1, on);
    const TextStyle style{&lato, 6.4, 0.9, on ? Rgb(246, 236, 214) : Rgb(138, 142, 148)};
    DrawText(cr, style, legend, (10.5 + w - 3.0) / 2.0 + style.tracking / 2.0, h / 2.0, Align::Centre);
  });
}

// The oversampling selector, five frames of 91 x 12 points: every setting shown, the chosen
// one lit.
SurfacePtr OversamplingSelector(const Font& lato)
{
  static const char* const kSettings[] = {"2\u00d7", "4\u00d7", "8\u00d7", "12\u00d7", "16\u00d7"};
  const double w = 91.0, h = 12.0;
  return Strip(182, 120, 5, false, w, h, [&](cairo_t* cr, int frame) {
    Pill(cr, w, h);
    const double inner = w - 4.0;
    const double cell = inner / 5.0;
    for (int i = 0; i < 5; ++i)
    {
      const double x = 2.0 + cell * i;
      const bool chosen = i == frame;
      if (chosen)
      {
        const ShapeFn chip = RoundBox(x + 0.5, 2.0, cell - 1.0, h - 4.0, (h - 4.0) / 2.0);
        PaintBlurred(cr, chip, 1.4, WithAlpha(pal::kAmber, 0.35));
        chip(cr);
        SetVerticalGradient(cr, 2.0, h - 2.0, Rgb(86, 68, 40), Rgb(58, 45, 28));
        cairo_fill(cr);
      }
      const TextStyle style{&lato, 6.6, 0.2, chosen ? Rgb(255, 226, 160) : Rgb(132, 136, 142)};
      DrawText(cr, style, kSettings[i], x + cell / 2.0 + style.tracking / 2.0, h / 2.0, Align::Centre);
    }
  });
}

// Round illuminated button: a metal bezel, a lamp ring and a dark domed cap.
void RoundButton(cairo_t* cr, double c, double bezel, double ring, double cap, bool lit)
{
  CirclePath(cr, c, c, bezel);
  SetVerticalGradient(cr, c - bezel, c + bezel, Rgb(196, 196, 192), Rgb(70, 72, 76));
  cairo_fill(cr);
  CirclePath(cr, c, c, bezel - 0.7);
  SetVerticalGradient(cr, c - bezel, c + bezel, Rgb(120, 122, 126), Rgb(150, 151, 150));
  cairo_fill(cr);
  // Lamp ring.
  CirclePath(cr, c, c, ring);
  SetColor(cr, Rgb(14, 14, 15));
  cairo_fill(cr);
  if (lit)
  {
    auto ringShape = [=](cairo_t* x) {
      CirclePath(x, c, c, ring - 0.5);
      cairo_new_sub_path(x);
      cairo_arc_negative(x, c, c, cap + 0.2, 2.0 * kPi, 0.0);
      cairo_close_path(x);
    };
    PaintBlurred(cr, ringShape, 1.0, WithAlpha(pal::kAmber, 1.0));
    cairo_set_line_width(cr, ring - cap - 0.6);
    SetColor(cr, WithAlpha(pal::kAmberCore, 0.85));
    CirclePath(cr, c, c, (ring + cap) / 2.0);
    cairo_stroke(cr);
  }
  else
  {
    cairo_set_line_width(cr, ring - cap - 0.6);
    SetColor(cr, Mix(pal::kAmberOff, pal::kShadow, 0.35));
    CirclePath(cr, c, c, (ring + cap) / 2.0);
    cairo_stroke(cr);
  }
  // Cap with its shadow on the ring.
  PaintBlurred(cr, Circle(c, c + 0.6, cap), 0.6, WithAlpha(pal::kShadow, 0.8));
  CirclePath(cr, c, c, cap);
  FillRadial(cr, c - cap * 0.3, c - cap * 0.45, 0.0, cap * 1.25, Rgb(70, 73, 79), Rgb(18, 19, 21));
  cairo_set_line_width(cr, 0.5);
  CirclePath(cr, c, c, cap - 0.25);
  SetVerticalGradient(cr, c - cap, c + cap, WithAlpha(pal::kWhite, 0.30), WithAlpha(pal::kWhite, 0.02));
  cairo_stroke(cr);
}

void PowerGlyph(cairo_t* cr, double c, double size, Color color, double width)
{
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  SetColor(cr, color);
  cairo_new_path(cr);
  cairo_arc(cr, c, c + size * 0.08, size, (-90.0 + 38.0) * kDeg, (270.0 - 38.0) * kDeg);
  cairo_stroke(cr);
  cairo_move_to(cr, c, c - size * 1.12);
  cairo_line_to(cr, c, c - size * 0.2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Power switch, frames of 52 x 52 points: frame 0 off, frame 1 on (lamp ring and symbol lit).
SurfacePtr PowerSwitch()
{
  return Strip(104, 208, 2, false, 52.0, 52.0, [](cairo_t* cr, int frame) {
    const bool on = frame == 1;
    const double c = 26.0;
    RoundButton(cr, c, 24.5, 21.8, 19.0, on);
    if (on)
    {
      PaintBlurred(cr, Circle(c, c, 9.5), 3.0, WithAlpha(pal::kAmber, 0.35));
      PowerGlyph(cr, c, 7.4, WithAlpha(pal::kAmber, 0.5), 3.6);
      PowerGlyph(cr, c, 7.4, pal::kAmberCore, 2.2);
    }
    else
    {
      cairo_save(cr);
      cairo_translate(cr, 0, 0.5);
      PowerGlyph(cr, c, 7.4, WithAlpha(pal::kWhite, 0.10), 2.2);
      cairo_restore(cr);
      PowerGlyph(cr, c, 7.4, Rgb(12, 12, 13), 2.2);
    }
  });
}

// Strip bypass, frames of 46 x 46 points: frame 0 (strip bypassed) has its lamp ring lit,
// frame 1 (strip running) is dark.
SurfacePtr BypassSwitch(const Font& lato)
{
  return Strip(92, 184, 2, false, 46.0, 46.0, [&](cairo_t* cr, int frame) {
    const double c = 23.0;
    const bool lit = frame == 0;
    RoundButton(cr, c, 21.5, 19.0, 16.4, lit);
    const TextStyle style{&lato, 6.4, 0.7, lit ? Rgb(255, 214, 140) : Rgb(108, 112, 118)};
    cairo_save(cr);
    cairo_translate(cr, 0, 0.5);
    DrawText(cr, TextStyle{&lato, 6.4, 0.7, WithAlpha(pal::kShadow, 0.8)}, "OUT", c + 0.4, c, Align::Centre);
    cairo_restore(cr);
    DrawText(cr, style, "OUT", c + 0.4, c, Align::Centre);
  });
}

// Sliding switch, two frames of 40 x 28 points side by side (the picture is 81 points wide;
// each frame keeps whole points): frame 0 off (slider left), frame 1 on (slider right, lamp lit).
SurfacePtr SlideSwitch()
{
  return Strip(162, 56, 2, true, 40.0, 28.0, [](cairo_t* cr, int frame) {
    const bool on = frame == 1;
    const double x = 3.5, y = 8.0, w = 33.0, h = 12.0;
    const ShapeFn track = RoundBox(x, y, w, h, h / 2.0);
    PaintBlurred(cr, RoundBox(x, y + 0.6, w, h, h / 2.0), 0.3, WithAlpha(pal::kWhite, 0.5));
    track(cr);
    SetVerticalGradient(cr, y, y + h, Rgb(12, 13, 15), Rgb(34, 36, 40));
    cairo_fill(cr);
    PaintInnerShadow(cr, track, 1.2, WithAlpha(pal::kShadow, 0.9), 0, 1.0);
    Lamp(cr, on ? x + 7.0 : x + w - 7.0, y + h / 2.0, 1.8, on);
    const double tw = 16.0, th = 15.0;
    const double tx = on ? x + w - tw + 0.5 : x - 0.5;
    const double ty = y + h / 2.0 - th / 2.0;
    PaintBlurred(cr, RoundBox(tx, ty, tw, th, 3.0), 1.0, WithAlpha(pal::kShadow, 0.6), 0, 1.2);
    RoundedRectPath(cr, tx, ty, tw, th, 3.0);
    SetVerticalGradient(cr, ty, ty + th, Rgb(236, 234, 228), Rgb(150, 147, 140));
    cairo_fill(cr);
    RoundedRectPath(cr, tx + 0.8, ty + 0.8, tw - 1.6, th - 1.6, 2.4);
    SetVerticalGradient(cr, ty, ty + th, Rgb(214, 211, 204), Rgb(186, 182, 174));
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.5);
    for (int i = -2; i <= 2; ++i)
    {
      const double gx = tx + tw / 2.0 + i * 2.0;
      SetColor(cr, WithAlpha(pal::kShadow, 0.35));
      cairo_move_to(cr, gx - 0.25, ty + 3.5);
      cairo_line_to(cr, gx - 0.25, ty + th - 3.5);
      cairo_stroke(cr);
      SetColor(cr, WithAlpha(pal::kWhite, 0.6));
      cairo_move_to(cr, gx + 0.25, ty + 3.5);
      cairo_line_to(cr, gx + 0.25, ty + th - 3.5);
      cairo_stroke(cr);
    }
    RoundedRectPath(cr, tx, ty, tw, th, 3.0);
    SetColor(cr, WithAlpha(pal::kShadow, 0.55));
    cairo_stroke(cr);
  });
}

// Icons of the preset browser's dark panel, 13 x 15 points, in the browser's light grey.
SurfacePtr SaveIcon()
{
  SurfacePtr surface = NewSurface(26, 30);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  SetColor(cr, pal::kEditorGrey);
  // Disk outline with a cut corner, filled, with the shutter and the label cut out.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_move_to(cr, 1.5, 2.5);
  cairo_line_to(cr, 9.5, 2.5);
  cairo_line_to(cr, 11.5, 4.5);
  cairo_line_to(cr, 11.5, 13.0);
  cairo_line_to(cr, 1.5, 13.0);
  cairo_close_path(cr);
  cairo_rectangle(cr, 3.5, 3.5, 5.0, 3.0);
  RoundedRectPath(cr, 3.0, 8.0, 7.0, 4.0, 0.5);
  cairo_fill(cr);
  cairo_rectangle(cr, 6.5, 4.0, 1.5, 2.0);
  cairo_fill(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

SurfacePtr TrashIcon()
{
  SurfacePtr surface = NewSurface(26, 30);
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  SetColor(cr, pal::kEditorGrey);
  // Lid and handle.
  RoundedRectPath(cr, 1.5, 3.0, 10.0, 1.5, 0.4);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.0);
  RoundedRectPath(cr, 5.0, 1.5, 3.0, 2.0, 0.5);
  cairo_stroke(cr);
  // Can, with two grooves.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_move_to(cr, 2.5, 5.5);
  cairo_line_to(cr, 10.5, 5.5);
  cairo_line_to(cr, 9.8, 13.5);
  cairo_line_to(cr, 3.2, 13.5);
  cairo_close_path(cr);
  cairo_rectangle(cr, 4.5, 7.0, 1.0, 5.0);
  cairo_rectangle(cr, 7.5, 7.0, 1.0, 5.0);
  cairo_fill(cr);
  cairo_surface_flush(surface.get());
  return surface;
}
}  // namespace

std::vector<Picture> DrawFilmStrips(const Font& lato)
{
  std::vector<Picture> pictures;
  pictures.push_back({"Bypass.png", BypassSwitch(lato)});
  pictures.push_back({"Delta.png", LampSwitch(174, 48, lato, "DELTA")});
  pictures.push_back({"CTRLLINK.png", LampSwitch(128, 48, lato, "CTRL LINK")});
  pictures.push_back({"MiniFlipperVertAnim.png", Lever()});
  pictures.push_back({"FlipperTwoAnim.png", SlideSwitch()});
  pictures.push_back({"Nuppi.png", KnobFace()});
  pictures.push_back({"NuppiOverlay.png", KnobOverlay()});
  pictures.push_back({"NuppiVarjo.png", KnobShadow()});
  pictures.push_back({"Oversampling.png", OversamplingSelector(lato)});
  pictures.push_back({"Trim.png", Trim()});
  pictures.push_back({"Power.png", PowerSwitch()});
  pictures.push_back({"SCF.png", LampSwitch(34, 48, lato, "")});
  pictures.push_back({"Save.png", SaveIcon()});
  pictures.push_back({"Trash.png", TrashIcon()});
  return pictures;
}
}  // namespace artwork
