// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing backend: a cairo image surface of the window's pixel size and the drawing calls
// of the graphics context, taking coordinates in points at scale 1. The canvas maps points to
// pixels by its scale (draw scale times screen scale).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/IColor.h"
#include "framework/graphics/IRECT.h"
#include "framework/graphics/IText.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class BitmapImage;
class FontFace;

class CairoCanvas
{
public:
  CairoCanvas(int pixelWidth, int pixelHeight, float scale);
  ~CairoCanvas();
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int PixelWidth() const { return mPixelWidth; }
  int PixelHeight() const { return mPixelHeight; }
  float Scale() const { return mScale; }
  cairo_surface_t* Surface() const { return mSurface; }

  // Restricts drawing to the union of the rectangles (points) and clears them to the base colour.
  void BeginRegion(std::span<const IRECT> region, const IColor& base);
  void EndRegion();
  // Further restricts drawing to r (points) until the matching PopClip.
  void PushClip(const IRECT& r);
  void PopClip();

  void FillRect(const IColor& color, const IRECT& r);
  void DrawRect(const IColor& color, const IRECT& r, float thickness);
  void FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius);
  void DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, float thickness);
  void FillEllipse(const IColor& color, const IRECT& r);
  void DrawEllipse(const IColor& color, const IRECT& r, float thickness);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, float thickness);
  // Angles in degrees, 0 straight up, clockwise positive.
  void DrawArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg, float thickness);
  void FillArc(const IColor& color, float cx, float cy, float r, float fromDeg, float toDeg);

  // Draws the image, whose pixels are imageScale per point, with pixel (srcX, srcY) at the top-left
  // of dest, clipped to dest.
  void DrawImage(const BitmapImage& image, int imageScale, const IRECT& dest, float srcX, float srcY);
  // Draws the whole image centred on (cx, cy), turned clockwise by angleDeg about that centre.
  // Drawn a second time the same way, the turned image is kept (BitmapImage::RotatedAt), rendered
  // with the same geometry and filter as drawn directly, and from then on composited with a plain
  // copy: a knob turns only when its value changes, while the editor is redrawn around it.
  void DrawRotatedImage(const BitmapImage& image, int imageScale, float cx, float cy, float angleDeg);

  // Text in the face at text.mSize, aligned in r; with no face nothing is drawn.
  void DrawText(const FontFace* face, const IText& text, std::string_view str, const IRECT& r);
  // Width of the text's advance and the font's line height, in points.
  void MeasureText(const FontFace* face, const IText& text, std::string_view str, float& width, float& height);

  // Writes the surface as a PNG file; false when the file cannot be written.
  bool WritePNG(const char* path) const;
  // The image as the bytes of a PNG file.
  bool EncodePNG(std::string& png) const;

private:
  // Device pixels of a rectangle whose edges fall on whole pixels.
  struct PixelBox
  {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
  };
  // False when an edge of r at scale is not on a whole pixel.
  static bool DevicePixels(const IRECT& r, double scale, PixelBox& box);
  // Clears the region to its base colour if that is still to be done.
  void FlushClear();
  // Whether every pixel of the region lies inside box and the rectangles of PushClip.
  bool RegionInside(const PixelBox& box) const;
  void SetColor(const IColor& color);
  void SetFont(const FontFace* face, const IText& text);
  // Turns the image about (cx, cy) and paints it with cr, whose transformation is the canvas's.
  void PaintRotated(cairo_t* cr, cairo_surface_t* source, float cx, float cy, float angleDeg) const;
  // Renders the turned image into copy, an image of the device pixels (x, y, w, h) of the canvas,
  // exactly as a direct draw over transparent pixels would.
  void RenderRotated(cairo_surface_t* copy, cairo_surface_t* source, float cx, float cy, float angleDeg, int x, int y,
                     int w, int h);

  int mPixelWidth;
  int mPixelHeight;
  float mScale;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
  std::vector<IRECT> mClips;  // the rectangles of PushClip, innermost last
  std::vector<IRECT> mRegion; // the region being drawn
  IColor mBase;               // its base colour
  bool mClearPending = false; // the region is still to be cleared to it
};
