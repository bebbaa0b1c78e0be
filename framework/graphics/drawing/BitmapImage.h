// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A decoded image: premultiplied 32-bit ARGB pixels in a cairo image surface, decoded from
// PNG (through cairo) or JPEG (through libjpeg-turbo) bytes held in memory.

#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

class BitmapImage
{
public:
  // Takes over the reference to a cairo image surface.
  explicit BitmapImage(cairo_surface_t* surface);
  ~BitmapImage();
  BitmapImage(const BitmapImage&) = delete;
  BitmapImage& operator=(const BitmapImage&) = delete;

  int Width() const;
  int Height() const;
  cairo_surface_t* Surface() const { return mSurface; }
  // The image resampled once by factor (device pixels per image pixel), so that drawing it is a
  // plain copy; the last few factors are kept. The image itself for factor 1.
  cairo_surface_t* SurfaceAtScale(double factor) const;
  // Whether every pixel of the image, or of a copy SurfaceAtScale returned, is fully opaque.
  bool IsOpaque(cairo_surface_t* surface) const;

  // What a rendering of the image turned about a centre depends on: the canvas scale and the
  // image's resolution, the centre and angle in points, the clip it is drawn under (points) and the
  // device pixels (x, y, w, h) it can reach.
  struct RotatedKey
  {
    float scale = 1.f;
    int imageScale = 1;
    float cx = 0.f;
    float cy = 0.f;
    float angle = 0.f;
    float clipL = 0.f, clipT = 0.f, clipR = 0.f, clipB = 0.f;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RotatedKey&) const = default;
  };
  // The rendering kept for one centre (see CairoCanvas::DrawRotatedImage).
  struct RotatedCopy
  {
    RotatedKey key;
    cairo_surface_t* surface = nullptr; // the rendering for key when valid, else memory to reuse
    bool valid = false;
  };
  // The entry for key's centre, made when there is none (past a few dozen centres the least
  // recently used goes). An entry of another key takes this key and is no longer valid (a knob
  // turned). drawnBefore tells whether the entry already had this key.
  RotatedCopy& RotatedAt(const RotatedKey& key, bool& drawnBefore) const;

  // Decodes bytes of the given resource type ("PNG", "JPG"). On failure returns null and
  // says why in error.
  static std::shared_ptr<BitmapImage> Decode(std::span<const unsigned char> bytes, const std::string& type,
                                             std::string& error);
  static std::shared_ptr<BitmapImage> DecodePNG(std::span<const unsigned char> bytes, std::string& error);
  static std::shared_ptr<BitmapImage> DecodeJPEG(std::span<const unsigned char> bytes, std::string& error);

private:
  struct Scaled
  {
    double factor;
    cairo_surface_t* surface;
    bool opaque;
  };

  cairo_surface_t* mSurface;
  bool mOpaque;
  mutable std::vector<Scaled> mScaled;       // newest last
  mutable std::vector<RotatedCopy> mRotated; // most recently used last
};

// The largest width or height an image may have; larger ones are refused rather than allocated.
inline constexpr int kMaxImageSide = 16384;
