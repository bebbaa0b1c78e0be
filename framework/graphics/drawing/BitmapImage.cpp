#include "framework/graphics/drawing/BitmapImage.h"

#include <cairo.h>

BitmapImage::BitmapImage(cairo_surface_t* surface) : mSurface(surface) {}

BitmapImage::~BitmapImage() { cairo_surface_destroy(mSurface); }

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
