// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG bytes to an image surface through libjpeg-turbo, decoding straight into cairo's
// native pixel order (BGRA in memory is ARGB32 on a little-endian machine; XRGB on big-endian).

#include <cairo.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "framework/graphics/drawing/BitmapImage.h"

namespace
{
// pub comes first, so the jpeg_error_mgr pointer that libjpeg keeps in info->err is also the
// address of the whole struct, which OnJpegError casts back to reach jump and message.
struct JpegErrorManager
{
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Takes the place of libjpeg's default error_exit. It formats libjpeg's text into message and
// jumps back to the setjmp in DecodeInto, so control never returns into libjpeg after a fatal
// error.
[[noreturn]] void OnJpegError(j_common_ptr info)
{
  auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped, and decoding goes on.
void IgnoreJpegMessage(j_common_ptr, int) {}

// cairo's ARGB32 keeps each pixel as a native-endian 32-bit word with alpha in the high byte. On a
// little-endian machine those bytes lie in memory as B, G, R, A, which is what JCS_EXT_BGRA
// writes.
constexpr J_COLOR_SPACE NativeColorSpace()
{
  return std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
}

// Plain C-style decoding: nothing with a destructor lives between setjmp and longjmp.
cairo_surface_t* DecodeInto(const unsigned char* data, unsigned long size, JpegErrorManager& err)
{
  jpeg_decompress_struct info;
  // volatile, so the value set after setjmp is still valid in the longjmp branch, which must
  // destroy a surface created before the jump.
  cairo_surface_t* volatile surface = nullptr;
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.emit_message = IgnoreJpegMessage;
  // err is a fresh local in DecodeJPEG, so clearing the message here keeps the reason text
  // terminated on every path.
  err.message[0] = '\0';
  if (setjmp(err.jump))
  {
    jpeg_destroy_decompress(&info);
    if (surface)
      cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  // With TRUE, a stream holding only tables and no image is an error, which jumps to the setjmp
  // branch.
  jpeg_read_header(&info, TRUE);
  // The size is checked before the surface is allocated, so an oversized header never reaches
  // cairo.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
      info.image_height > kMaxImageSide)
  {
    std::snprintf(err.message, sizeof(err.message), "JPEG image size %ux%u is outside 1 to %d",
                  info.image_width, info.image_height, kMaxImageSide);
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  info.out_color_space = NativeColorSpace();
  jpeg_start_decompress(&info);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(info.output_width),
                                       static_cast<int>(info.output_height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    std::snprintf(err.message, sizeof(err.message), "no memory for a %ux%u image", info.output_width,
                  info.output_height);
    jpeg_destroy_decompress(&info);
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // cairo needs a flush before its pixel memory is written directly and mark_dirty afterwards.
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // One scanline per call, written straight into the surface. Rows are addressed by stride, which
  // may exceed width times 4: for example, scanline 3 with stride 4000 starts at byte 12000.
  while (info.output_scanline < info.output_height)
  {
    JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(stride);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  cairo_surface_mark_dirty(surface);
  return surface;
}
} // namespace

std::shared_ptr<BitmapImage> BitmapImage::DecodeJPEG(std::span<const unsigned char> bytes, std::string& error)
{
  // FF D8 is the start-of-image marker, and the next marker begins with FF, so other formats are
  // rejected before libjpeg sees them.
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
  {
    error = "not a JPEG image (no JPEG start marker)";
    return nullptr;
  }
  JpegErrorManager err;
  cairo_surface_t* surface = DecodeInto(bytes.data(), static_cast<unsigned long>(bytes.size()), err);
  if (!surface)
  {
    error = std::string("JPEG image could not be decoded: ") + err.message;
    return nullptr;
  }
  return std::make_shared<BitmapImage>(surface);
}
