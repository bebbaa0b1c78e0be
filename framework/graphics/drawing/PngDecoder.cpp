// SPDX-License-Identifier: GPL-3.0-or-later
// PNG bytes to an image surface through cairo's stream reader.

#include <cairo.h>

#include <cstring>
#include <string>

#include "framework/graphics/drawing/BitmapImage.h"

namespace
{
// The read position in the caller's bytes, advanced by each call cairo makes to ReadFromCursor.
struct ByteCursor
{
  std::span<const unsigned char> bytes;
  size_t pos = 0;
};

cairo_status_t ReadFromCursor(void* closure, unsigned char* data, unsigned int length)
{
  auto* cursor = static_cast<ByteCursor*>(closure);
  // Compares against the bytes that remain, so pos + length cannot overflow. For example, with 100
  // bytes, pos 96 and length 8, the check sees 8 > 4 and reports a read error, which becomes the
  // surface's error status.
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
  // The size from the header chunk, checked before anything is allocated for the pixels.
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
  {
    error = "PNG image has no header chunk";
    return nullptr;
  }
  // PNG stores integers with the most significant byte first. The width sits at byte 16 (8-byte
  // signature, 4-byte length, 4-byte type) and the height at byte 20. For example, 00 00 01 00
  // gives 256.
  auto bigEndian = [&](size_t at) {
    return (static_cast<unsigned long>(bytes[at]) << 24) | (static_cast<unsigned long>(bytes[at + 1]) << 16) |
           (static_cast<unsigned long>(bytes[at + 2]) << 8) | static_cast<unsigned long>(bytes[at + 3]);
  };
  const unsigned long width = bigEndian(16);
  const unsigned long height = bigEndian(20);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
  {
    error = "PNG image size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1 to " +
            std::to_string(kMaxImageSide);
    return nullptr;
  }
  ByteCursor cursor{bytes};
  // cairo pulls the whole stream through the callback. On failure it returns a surface in an error
  // state, which must still be destroyed.
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFromCursor, &cursor);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    error = std::string("PNG image could not be decoded: ") + cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::make_shared<BitmapImage>(surface);
}
