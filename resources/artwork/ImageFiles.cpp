// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/artwork/ImageFiles.h"

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace artwork
{
namespace
{
// Deleter for std::unique_ptr, so the file is closed on every way out of the function, a throw
// included; unique_ptr does not call it when fopen returned null.
struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

// Cairo encodes the PNG itself; any status other than success becomes a runtime_error naming the
// path.
void WritePng(cairo_surface_t* image, const std::string& path)
{
  if (cairo_surface_write_to_png(image, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

void WriteJpeg(cairo_surface_t* image, const std::string& path, int quality)
{
  // Flushing puts any drawing still pending on the surface into memory before its bytes are read
  // below.
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  // Rows are stride bytes apart, which can be more than width times 4, so each scanline is found
  // by stride and not by width.
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file)
    throw std::runtime_error("cannot write " + path);

  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  // Three samples per pixel in RGB order; the alpha byte is dropped, so the surface is expected to
  // be opaque.
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must come after it, and it overwrites quality
  // and sampling, so those are set after it.
  jpeg_set_defaults(&info);
  // TRUE keeps the quantization tables baseline-compatible.
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = TRUE;
  info.dct_method = JDCT_ISLOW;
  // A sampling factor of 1 on every component keeps chroma at full resolution instead of the
  // halved chroma the defaults give.
  for (int c = 0; c < info.num_components; ++c)
  {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  // One RGB scanline buffer, reused for every row.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height)
  {
    // An opaque ARGB32 pixel is 0xAARRGGBB in native order.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + info.next_scanline * stride);
    for (int x = 0; x < width; ++x)
    {
      // Shifts pick red, green and blue out of the native 32-bit word, so the byte order in memory
      // does not matter.
      row[x * 3 + 0] = static_cast<JSAMPLE>((pixels[x] >> 16) & 0xff);
      row[x * 3 + 1] = static_cast<JSAMPLE>((pixels[x] >> 8) & 0xff);
      row[x * 3 + 2] = static_cast<JSAMPLE>(pixels[x] & 0xff);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

SurfacePtr ReadJpeg(const std::string& path)
{
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file)
    throw std::runtime_error("cannot read " + path);
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file.get());
  jpeg_read_header(&info, TRUE);
  // This is set between reading the header and starting decompression, so any source colour space,
  // grayscale included, comes out as three RGB samples.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  SurfacePtr image = NewSurface(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height)
  {
    // Destination row in the surface, addressed by its stride; output_scanline is read before
    // jpeg_read_scanlines advances it.
    auto* pixels = reinterpret_cast<std::uint32_t*>(data + info.output_scanline * stride);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    // Each RGB triple is packed with alpha 0xff, e.g. (10, 20, 30) becomes 0xff0a141e.
    for (JDIMENSION x = 0; x < info.output_width; ++x)
      pixels[x] = 0xff000000u | (std::uint32_t{row[x * 3]} << 16) | (std::uint32_t{row[x * 3 + 1]} << 8) |
                  std::uint32_t{row[x * 3 + 2]};
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Tells cairo that its pixel data was written directly, so it drops any cached copy.
  cairo_surface_mark_dirty(image.get());
  return image;
}
}  // namespace artwork
