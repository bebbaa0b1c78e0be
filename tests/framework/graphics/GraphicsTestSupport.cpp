// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/drawing/CairoCanvas.h"

namespace
{
// Display texts for kTestMode in index order; index 0, "Fast", is the default.
const char* const kModeTexts[] = {"Fast", "Medium", "Slow"};

IPlugConfig TestConfig()
{
  IPlugConfig c{};
  c.nParams = kNumTestParams;
  c.nPresets = 1;
  // The "2-2" channel string and the 200 x 100 size match the editor the graphics fixture builds.
  c.channelIOStr = "2-2";
  c.pluginName = "Test";
  c.productName = "Test";
  c.mfrName = "Test";
  c.plugWidth = 200;
  c.plugHeight = 100;
  c.bundleID = "";
  c.appGroupID = "";
  return c;
}
} // namespace

TestPlug::TestPlug() : IPlugAPIBase(TestConfig())
{
  // Routes the host notifications to the private overrides in TestPlug, which log "begin", "set"
  // and "end" into events.
  SetHostParamLink(this);
  // Arguments are name, default, minimum, maximum, step and label; the tests rely on the 36 dB
  // span from -24 to 12.
  GetParam(kTestGain)->InitDouble("Gain", 0.0, -24.0, 12.0, 0.1, "dB");
  GetParam(kTestGain)->SetDisplayText(-24.0, "-inf");
  GetParam(kTestSwitch)->InitInt("Switch", 0, 0, 1);
  GetParam(kTestMode)->InitEnum("Mode", 0, kModeTexts);
  GetParam(kTestSteps)->InitInt("Steps", 0, 0, 4);
}

void TestPlug::OnParamChange(int paramIdx, EParamSource, int)
{
  // The change is logged with its value before onChange runs, so a coupling rule's own changes
  // come after it in events.
  events.push_back({"change", paramIdx, GetParam(paramIdx)->Value()});
  if (onChange)
    onChange(paramIdx);
}

std::vector<unsigned char> MakePNG(int w, int h, const std::function<IColor(int, int)>& paint)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      const IColor c = paint(x, y);
      // IColor channels run 0..255, while cairo takes 0..1.
      cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
    }
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  // Cairo hands the PNG over in chunks; the callback appends each chunk to bytes and always
  // reports success.
  cairo_surface_write_to_png_stream(
    surface,
    [](void* closure, const unsigned char* data, unsigned int length) {
      auto* out = static_cast<std::vector<unsigned char>*>(closure);
      out->insert(out->end(), data, data + length);
      return CAIRO_STATUS_SUCCESS;
    },
    &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

std::vector<unsigned char> MakeJPEG(int w, int h, const IColor& color)
{
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself and fills in size when compression finishes.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The image is one colour, so the same row is written for every scanline.
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x)
  {
    row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(color.R);
    row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(color.G);
    row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(color.B);
  }
  // Each jpeg_write_scanlines call advances next_scanline, which ends the loop after image_height
  // rows.
  while (info.next_scanline < info.image_height)
  {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<unsigned char> bytes(buffer, buffer + size);
  // The memory destination's buffer is freed by the caller with free once its bytes are copied.
  free(buffer);
  return bytes;
}

std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  if (!in)
    return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TestResources::Add(const std::string& name, const std::string& type, std::vector<unsigned char> bytes)
{
  // Each entry lives behind a unique_ptr, so its strings and bytes do not move when mEntries
  // grows; the cached table is cleared and Table() rebuilds it.
  mEntries.push_back(std::make_unique<Entry>(Entry{name, type, std::move(bytes)}));
  mTable.clear();
}

bool TestResources::AddSystemFonts()
{
  std::vector<unsigned char> lato = ReadFileBytes(kLatoPath);
  std::vector<unsigned char> roboto = ReadFileBytes(kRobotoPath);
  // Both files are read before either is added, so a missing file leaves the resources unchanged.
  if (lato.empty() || roboto.empty())
    return false;
  Add("LATO-BOLD.TTF", "TTF", std::move(lato));
  Add("ROBOTO-REGULAR.TTF", "TTF", std::move(roboto));
  return true;
}

ResourceTable TestResources::Table()
{
  mTable.clear();
  for (const auto& e : mEntries)
    mTable.push_back({e->name.c_str(), e->type.c_str(), e->bytes.data(), e->bytes.size()});
  return mTable;
}

IColor PixelAt(const IGraphics& g, int px, int py)
{
  cairo_surface_t* surface = g.GetCanvas().Surface();
  // Flushing makes cairo finish pending drawing before the raw memory is read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t v = 0;
  // A row starts at py x stride and each ARGB32 pixel is one native 32-bit word with alpha in the
  // top byte.
  std::memcpy(&v, data + static_cast<size_t>(py) * static_cast<size_t>(stride) + static_cast<size_t>(px) * 4, 4);
  const int a = static_cast<int>(v >> 24);
  // Cairo stores premultiplied colour, so each channel is scaled back by 255 / alpha with
  // rounding: alpha 128 and stored 64 give (16320 + 64) / 128 = 128; zero alpha gives 0.
  auto un = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + static_cast<uint32_t>(a) / 2) / static_cast<uint32_t>(a)); };
  return {a, un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF)};
}
