// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/drawing/BitmapImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Whether no pixel of the image lets anything beneath show through.
bool AllPixelsOpaque(cairo_surface_t* surface)
{
  // An RGB24 surface has no alpha channel, so every pixel counts as opaque; any format other than
  // ARGB32 is reported as not opaque, which is the cautious answer.
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24)
    return true;
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return false;
  // The flush makes pending cairo drawing reach the pixel memory before it is read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data)
    return false;
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  // The stride can exceed w * 4 because rows may be padded, so each row is addressed by stride and
  // not by width.
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  for (int y = 0; y < h; ++y)
  {
    // In cairo's native-endian ARGB32, alpha is the top byte of each 32-bit pixel, so only 0xFF
    // there is fully opaque.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFFu)
        return false;
  }
  return true;
}

// Scaled copies kept per image: the draw scale in use, and the one before it during a resize.
constexpr size_t kMaxScaledCopies = 2;
// Turned renderings kept per image: one for each place the image is drawn turned (an editor has a
// few dozen knobs at most), so those of moved or removed knobs do not stay forever.
constexpr size_t kMaxRotatedCopies = 64;
} // namespace

// Opacity is computed once here, by scanning every pixel, and IsOpaque returns this stored result
// for the image itself.
BitmapImage::BitmapImage(cairo_surface_t* surface) : mSurface(surface), mOpaque(AllPixelsOpaque(surface)) {}

BitmapImage::~BitmapImage()
{
  // The kept copies are destroyed before the surface taken over in the constructor; a rotated
  // entry can hold no surface if it was never rendered.
  for (const Scaled& s : mScaled)
    cairo_surface_destroy(s.surface);
  for (const RotatedCopy& r : mRotated)
    if (r.surface)
      cairo_surface_destroy(r.surface);
  cairo_surface_destroy(mSurface);
}

BitmapImage::RotatedCopy& BitmapImage::RotatedAt(const RotatedKey& key, bool& drawnBefore) const
{
  // Entries are matched by centre alone, so each place the image is drawn has one entry whatever
  // its angle or scale.
  const auto sameCentre = [&](const RotatedCopy& r) { return r.key.cx == key.cx && r.key.cy == key.cy; };
  auto it = std::find_if(mRotated.begin(), mRotated.end(), sameCentre);
  if (it == mRotated.end())
  {
    // Use moves entries to the back, so when the list is full the front entry is the least
    // recently used and is evicted.
    if (mRotated.size() >= kMaxRotatedCopies)
    {
      if (mRotated.front().surface)
        cairo_surface_destroy(mRotated.front().surface);
      mRotated.erase(mRotated.begin());
    }
    // A new entry has no memory and is not valid, so the caller paints directly the first time.
    mRotated.push_back({key, nullptr, false});
    drawnBefore = false;
    return mRotated.back();
  }
  // Moving the found entry to the back marks it most recently used and keeps the order of the
  // others.
  std::rotate(it, it + 1, mRotated.end());
  RotatedCopy& entry = mRotated.back();
  // This is true only when every field matches: the same centre drawn at 30 degrees and then at 45
  // gives false, and the entry becomes invalid.
  drawnBefore = entry.key == key;
  if (!drawnBefore)
  {
    entry.key = key;
    entry.valid = false;
    // Memory of another size (another scale) would not be reused.
    if (entry.surface &&
        (cairo_image_surface_get_width(entry.surface) != key.w || cairo_image_surface_get_height(entry.surface) != key.h))
    {
      cairo_surface_destroy(entry.surface);
      entry.surface = nullptr;
    }
  }
  return entry;
}

cairo_surface_t* BitmapImage::SurfaceAtScale(double factor) const
{
  // A factor within 1e-6 of 1 returns the original surface; so do zero, negative and NaN factors,
  // because the comparison is false for NaN.
  if (std::fabs(factor - 1.0) < 1e-6 || !(factor > 0.0))
    return mSurface;
  for (size_t i = 0; i < mScaled.size(); ++i)
  {
    // The factor is matched exactly, so a factor that differs only in its last bit makes a new
    // copy.
    if (mScaled[i].factor == factor)
    {
      std::rotate(mScaled.begin() + static_cast<long>(i), mScaled.begin() + static_cast<long>(i) + 1, mScaled.end());
      return mScaled.back().surface;
    }
  }
  // For example, a 100x40 image at factor 1.5 gives 150x60; a factor of 0.001 gives max(1, 0) = 1,
  // so the size is never zero.
  const int w = std::max(1, static_cast<int>(std::lround(Width() * factor)));
  const int h = std::max(1, static_cast<int>(std::lround(Height() * factor)));
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(scaled);
  // Scaling by the ratio of the rounded sizes, not by the factor itself, makes the image fill the
  // new surface exactly.
  cairo_scale(cr, static_cast<double>(w) / Width(), static_cast<double>(h) / Height());
  cairo_set_source_surface(cr, mSurface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // SOURCE writes the resampled pixels into the new surface instead of blending them over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(scaled);
  if (mScaled.size() >= kMaxScaledCopies)
  {
    cairo_surface_destroy(mScaled.front().surface);
    mScaled.erase(mScaled.begin());
  }
  // The copy's opacity is scanned separately because its resampled pixels differ from the
  // original's.
  mScaled.push_back({factor, scaled, AllPixelsOpaque(scaled)});
  return scaled;
}

bool BitmapImage::IsOpaque(cairo_surface_t* surface) const
{
  // A surface that is neither the image nor a copy it still keeps, such as a copy already evicted,
  // is reported as not opaque.
  if (surface == mSurface)
    return mOpaque;
  for (const Scaled& s : mScaled)
    if (s.surface == surface)
      return s.opaque;
  return false;
}

int BitmapImage::Width() const { return cairo_image_surface_get_width(mSurface); }
int BitmapImage::Height() const { return cairo_image_surface_get_height(mSurface); }

std::shared_ptr<BitmapImage> BitmapImage::Decode(std::span<const unsigned char> bytes, const std::string& type,
                                                 std::string& error)
{
  // The type must match exactly and is case-sensitive, so "png" is refused with an error.
  if (type == "PNG")
    return DecodePNG(bytes, error);
  if (type == "JPG" || type == "JPEG")
    return DecodeJPEG(bytes, error);
  error = "unsupported image type \"" + type + "\" (PNG and JPG are read)";
  return nullptr;
}
