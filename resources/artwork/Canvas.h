// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing helpers over cairo shared by the background and the film strips: owned surfaces and
// contexts, colours, rounded shapes, blurred shadows and glows, and text in a FreeType face.
// Every picture is drawn in points with a device scale of 2, so that the coordinates of the
// editor's layout apply unchanged and one point is two pixels.

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace artwork
{
struct SurfaceDeleter
{
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter
{
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Pixels per point in every picture.
inline constexpr double kPixelsPerPoint = 2.0;

struct Color
{
  double r;
  double g;
  double b;
  double a = 1.0;
};

constexpr Color Rgb(int r, int g, int b, double a = 1.0)
{
  return {r / 255.0, g / 255.0, b / 255.0, a};
}
Color Mix(Color from, Color to, double t);
Color WithAlpha(Color color, double alpha);

// A transparent ARGB surface of the given pixel size; throws when cairo cannot make it.
SurfacePtr NewSurface(int widthPx, int heightPx, cairo_format_t format = CAIRO_FORMAT_ARGB32);
// A context on the surface, scaled to points, with the text options every picture uses.
ContextPtr NewPointContext(cairo_surface_t* surface);

void SetColor(cairo_t* cr, Color color);
void CirclePath(cairo_t* cr, double cx, double cy, double r);
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A vertical linear gradient from top colour to bottom colour between y0 and y1.
void SetVerticalGradient(cairo_t* cr, double y0, double y1, Color top, Color bottom);

// Point on a circle at an angle in degrees, 0 straight up, clockwise positive.
struct Point
{
  double x;
  double y;
};
Point Polar(double cx, double cy, double radius, double angleDeg);

using ShapeFn = std::function<void(cairo_t*)>;
// Paints the shape's silhouette blurred with a Gaussian of sigma points, offset by (dx, dy)
// points: drop shadows, glows and soft spots.
void PaintBlurred(cairo_t* cr, const ShapeFn& shape, double sigma, Color color, double dx = 0,
                  double dy = 0);
// Darkens the inside of the shape near its edges, as light falling into a recess from the
// direction opposite to (dx, dy).
void PaintInnerShadow(cairo_t* cr, const ShapeFn& shape, double sigma, Color color, double dx,
                      double dy);

// Fills the current clip with fine horizontal streaks (brushed metal), strength 0..1, from a
// fixed seed so that every run gives the same pixels.
void PaintBrushedTexture(cairo_t* cr, double x, double y, double w, double h, double strength,
                         unsigned seed);

class Font
{
public:
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  cairo_font_face_t* Face() const { return mFace; }
  // Height of capital letters as a fraction of the font size.
  double CapHeight() const { return mCapHeight; }

private:
  cairo_font_face_t* mFace = nullptr;
  double mCapHeight = 0.7;
};

enum class Align
{
  Left,
  Centre,
  Right
};

struct TextStyle
{
  const Font* font;
  double size;       // points
  double tracking;   // extra points between letters
  Color color;
};

double TextWidth(cairo_t* cr, const TextStyle& style, std::string_view utf8);
// Draws one line with its capitals vertically centred on yMid and x its left edge, centre or
// right edge.
void DrawText(cairo_t* cr, const TextStyle& style, std::string_view utf8, double x, double yMid,
              Align align);
// Draws the text upright with its box centred on the circle of the given radius at the angle,
// pushed outwards so that the box's nearest side touches that circle.
void DrawTextAround(cairo_t* cr, const TextStyle& style, std::string_view utf8, double cx,
                    double cy, double radius, double angleDeg);
}  // namespace artwork
