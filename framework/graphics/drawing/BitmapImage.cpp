#include "framework/graphics/drawing/BitmapImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

BitmapImage::BitmapImage(cairo_surface_t* surface) : mSurface(surface) {}

namespace
{
// Scaled copies kept per image: the draw scale in use, and the one before it during a resize.
constexpr size_t kMaxScaledCopies = 2;
} // namespace

BitmapImage::~BitmapImage()
{
  for (const Scaled& s : mScaled)
    cairo_surface_destroy(s.surface);
  cairo_surface_destroy(mSurface);
}

cairo_surface_t* BitmapImage::SurfaceAtScale(double factor) const
{
  if (std::fabs(factor - 1.0) < 1e-6 || !(factor > 0.0))
    return mSurface;
  for (size_t i = 0; i < mScaled.size(); ++i)
  {
    if (mScaled[i].factor == factor)
    {
      std::rotate(mScaled.begin() + static_cast<long>(i), mScaled.begin() + static_cast<long>(i) + 1, mScaled.end());
      return mScaled.back().surface;
    }
  }
  const int w = std::max(1, static_cast<int>(std::lround(Width() * factor)));
  const int h = std::max(1, static_cast<int>(std::lround(Height() * factor)));
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(scaled);
  cairo_scale(cr, static_cast<double>(w) / Width(), static_cast<double>(h) / Height());
  cairo_set_source_surface(cr, mSurface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(scaled);
  if (mScaled.size() >= kMaxScaledCopies)
  {
    cairo_surface_destroy(mScaled.front().surface);
    mScaled.erase(mScaled.begin());
  }
  mScaled.push_back({factor, scaled});
  return scaled;
}

int BitmapImage::Width() const { return cairo_image_surface_get_width(mSurface); }
int BitmapImage::Height() const { return cairo_image_surface_get_height(mSurface); }

std::shared_ptr<BitmapImage> BitmapImage::Decode(std::span<const unsigned char> bytes, const std::string& type,
                                                 std::string& error)
{
  if (type == "PNG")
    return DecodePNG(bytes, error);
  if (type == "JPG" || type == "JPEG")
    return DecodeJPEG(bytes, error);
  error = "unsupported image type \"" + type + "\" (PNG and JPG are read)";
  return nullptr;
}
