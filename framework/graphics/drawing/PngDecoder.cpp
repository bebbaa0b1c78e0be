// PNG bytes to an image surface through cairo's stream reader.

#include <cairo.h>

#include <cstring>

#include "framework/graphics/drawing/BitmapImage.h"

namespace
{
struct ByteCursor
{
  std::span<const unsigned char> bytes;
  size_t pos = 0;
};

cairo_status_t ReadFromCursor(void* closure, unsigned char* data, unsigned int length)
{
  auto* cursor = static_cast<ByteCursor*>(closure);
  if (length > cursor->bytes.size() - cursor->pos)
    return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes.data() + cursor->pos, length);
  cursor->pos += length;
  return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::shared_ptr<BitmapImage> BitmapImage::DecodePNG(std::span<const unsigned char> bytes, std::string& error)
{
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof(kSignature) || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0)
  {
    error = "not a PNG image (no PNG signature)";
    return nullptr;
  }
  ByteCursor cursor{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFromCursor, &cursor);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    error = std::string("PNG image could not be decoded: ") + cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return nullptr;
  }
  if (cairo_image_surface_get_width(surface) > kMaxImageSide || cairo_image_surface_get_height(surface) > kMaxImageSide)
  {
    error = "PNG image is larger than the largest side allowed";
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::make_shared<BitmapImage>(surface);
}
