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
  };

  cairo_surface_t* mSurface;
  mutable std::vector<Scaled> mScaled; // newest last
};

// The largest width or height an image may have; larger ones are refused rather than allocated.
inline constexpr int kMaxImageSide = 16384;
