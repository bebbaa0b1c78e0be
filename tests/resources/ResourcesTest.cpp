// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded resources the editor loads by name, the artwork generator's repeatability and
// the positions of the printed scales.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "resources/TidelarkResources.h"
#include "resources/artwork/Scales.h"

namespace
{
namespace fs = std::filesystem;

// One row per embedded resource the editor loads: its table name, its type string, its pixel size
// and how many state frames its picture strip holds, stacked top to bottom unless horizontal is
// set. Fonts carry zeros, and the picture tests skip them for that.
struct Expected
{
  const char* name;
  const char* type;
  int width;   // pixels; 0 for fonts
  int height;
  int frames;
  bool horizontal;
};

// Eighteen rows, fifteen pictures and three fonts; the table test requires the embedded table to
// hold exactly these names, so adding or dropping a resource means changing this list too.
constexpr Expected kExpected[] = {
    {"BACKGROUND@2X.JPG", "JPG", 1798, 1000, 1, false},
    {"BYPASS@2X.PNG", "PNG", 92, 184, 2, false},
    {"DELTA@2X.PNG", "PNG", 174, 48, 2, false},
    {"CTRLLINK@2X.PNG", "PNG", 128, 48, 2, false},
    {"MINIFLIPPERVERTANIM@2X.PNG", "PNG", 46, 180, 2, false},
    {"FLIPPERTWOANIM@2X.PNG", "PNG", 162, 56, 2, true},
    {"NUPPI@2X.PNG", "PNG", 200, 200, 1, false},
    {"NUPPIOVERLAY@2X.PNG", "PNG", 256, 256, 1, false},
    {"NUPPIVARJO@2X.PNG", "PNG", 232, 228, 1, false},
    {"OVERSAMPLING@2X.PNG", "PNG", 182, 120, 5, false},
    {"TRIM@2X.PNG", "PNG", 42, 42, 1, false},
    {"POWER@2X.PNG", "PNG", 104, 208, 2, false},
    {"SCF@2X.PNG", "PNG", 34, 48, 2, false},
    {"SAVE@2X.PNG", "PNG", 26, 30, 1, false},
    {"TRASH@2X.PNG", "PNG", 26, 30, 1, false},
    {"ROBOTO-REGULAR.TTF", "TTF", 0, 0, 0, false},
    {"ROBOTOMONO-BOLD.TTF", "TTF", 0, 0, 0, false},
    {"LATO-BOLD.TTF", "TTF", 0, 0, 0, false},
};

// Linear search of the embedded table by exact, case-sensitive name; null when no entry matches.
const EmbeddedResource* Find(const std::string& name)
{
  for (const EmbeddedResource& r : TidelarkResources())
    if (name == r.name)
      return &r;
  return nullptr;
}

std::uint32_t Be32(const unsigned char* p)
{
  // Big-endian reads, the byte order of PNG, JPEG and TrueType headers; the caller must keep the
  // bytes inside the resource.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t Be16(const unsigned char* p)
{
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

struct Size
{
  int width;
  int height;
};

// Width and height from the PNG header chunk.
std::optional<Size> PngSize(const EmbeddedResource& r)
{
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // At least 24 bytes are needed: the 8-byte signature, the first chunk's length and type at 8 and
  // 12, then width at 16 and height at 20.
  if (r.size < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), r.data) ||
      std::string(reinterpret_cast<const char*>(r.data + 12), 4) != "IHDR")
    return std::nullopt;
  return Size{static_cast<int>(Be32(r.data + 16)), static_cast<int>(Be32(r.data + 20))};
}

// Width and height from the JPEG start-of-frame segment.
std::optional<Size> JpegSize(const EmbeddedResource& r)
{
  // The data must start with the start-of-image marker; each later segment is a marker pair plus a
  // two-byte length that counts itself but not the marker, hence the step of 2 + length.
  if (r.size < 4 || r.data[0] != 0xff || r.data[1] != 0xd8)
    return std::nullopt;
  std::size_t i = 2;
  // Keeping i + 9 below the size leaves every byte up to i + 8 readable, the last being the low
  // byte of the width.
  while (i + 9 < r.size)
  {
    if (r.data[i] != 0xff)
      return std::nullopt;
    const unsigned char marker = r.data[i + 1];
    const std::size_t length = Be16(r.data + i + 2);
    // A start-of-frame segment holds precision at i + 4, height at i + 5 and width at i + 7, so
    // width comes from the later offset; the three excluded codes in this range are not frame
    // headers.
    if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
      return Size{Be16(r.data + i + 7), Be16(r.data + i + 5)};
    // Example: a segment at i = 2 with length 16 moves i to 20.
    i += 2 + length;
  }
  return std::nullopt;
}

// The PostScript name (name record 6, Windows platform) of a TrueType font.
std::string PostScriptName(const EmbeddedResource& r)
{
  const unsigned char* d = r.data;
  // Only fonts whose version field is 1.0 are read; anything else yields an empty name.
  if (r.size < 12 || Be32(d) != 0x00010000u)
    return "";
  const int tables = Be16(d + 4);
  for (int t = 0; t < tables; ++t)
  {
    // Table directory entries are 16 bytes each from offset 12, with the table's file offset at
    // +8.
    const unsigned char* entry = d + 12 + 16 * t;
    if (std::string(reinterpret_cast<const char*>(entry), 4) != "name")
      continue;
    const unsigned char* name = d + Be32(entry + 8);
    const int count = Be16(name + 2);
    const unsigned char* strings = name + Be16(name + 4);
    for (int i = 0; i < count; ++i)
    {
      // Name records are 12 bytes: platform, encoding, language, name ID, length, offset; the
      // first record with platform 3 and name ID 6 wins, whatever its language.
      const unsigned char* rec = name + 6 + 12 * i;
      if (Be16(rec) != 3 || Be16(rec + 6) != 6)
        continue;
      std::string text;
      // These strings are UTF-16 big-endian, so only the low byte of each pair is kept, correct
      // for ASCII names; "Roboto-Regular" has length 28, giving k = 0, 2, … 26 and 14 characters.
      for (int k = 0; k + 1 < Be16(rec + 8); k += 2)
        text += static_cast<char>(strings[Be16(rec + 10) + k + 1]);
      return text;
    }
  }
  return "";
}

struct Reader
{
  const EmbeddedResource* resource;
  std::size_t offset;
};

// Read callback for cairo's PNG stream loader: hands out the next length bytes and reports a read
// error rather than read past the resource's end.
cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length)
{
  auto* reader = static_cast<Reader*>(closure);
  if (reader->offset + length > reader->resource->size)
    return CAIRO_STATUS_READ_ERROR;
  std::copy_n(reader->resource->data + reader->offset, length, data);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// How many pixels of a frame are not fully transparent, and a checksum of the frame's pixels.
struct FrameSummary
{
  int visible = 0;
  // Start value of the xor-then-multiply checksum updated per pixel below, so the order pixels are
  // visited in matters.
  std::uint64_t hash = 1469598103934665603ull;
};

// If cairo cannot decode the PNG, every summary keeps its defaults, zero visible pixels and equal
// hashes, so the strip test fails for that picture.
std::vector<FrameSummary> SummariseFrames(const EmbeddedResource& r, const Expected& e)
{
  Reader reader{&r, 0};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
  std::vector<FrameSummary> frames(e.frames);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
  {
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Whole-point frames: the editor cuts an odd-width horizontal strip into even pixel widths.
    const int frameW = e.horizontal ? (e.width / 2 / e.frames) * 2 : e.width;
    const int frameH = e.horizontal ? e.height : e.height / e.frames;
    for (int f = 0; f < e.frames; ++f)
      for (int y = 0; y < frameH; ++y)
        for (int x = 0; x < frameW; ++x)
        {
          const int px = e.horizontal ? f * frameW + x : x;
          const int py = e.horizontal ? y : f * frameH + y;
          // cairo image surfaces hold ARGB32 pixels in native word order, so the top byte of each
          // 32-bit pixel is alpha.
          const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + py * stride + px * 4);
          frames[f].visible += (pixel >> 24) != 0 ? 1 : 0;
          frames[f].hash = (frames[f].hash ^ pixel) * 1099511628211ull;
        }
  }
  cairo_surface_destroy(image);
  return frames;
}

std::vector<unsigned char> ReadFile(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened yields an empty vector, which then
  // fails the comparisons.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Resources, TheTableHoldsExactlyTheEditorsFilesOnce)
{
  std::set<std::string> names;
  for (const EmbeddedResource& r : TidelarkResources())
  {
    // insert reports false for a name already seen, so a duplicate entry fails here; each entry
    // must also carry data.
    EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
    EXPECT_GT(r.size, 0u) << r.name;
  }
  // With the loop below this makes the two name sets equal: same count and every expected name
  // present.
  EXPECT_EQ(names.size(), std::size(kExpected));
  for (const Expected& e : kExpected)
    EXPECT_TRUE(names.count(e.name)) << "missing: " << e.name;
}

TEST(Resources, EachPictureHasItsTypeAndPixelSize)
{
  for (const Expected& e : kExpected)
  {
    if (e.width == 0)
      continue;
    const EmbeddedResource* r = Find(e.name);
    ASSERT_NE(r, nullptr) << e.name;
    EXPECT_STREQ(r->type, e.type) << e.name;
    // Only PNG and JPG rows reach here, so anything not PNG is parsed as JPEG.
    const std::optional<Size> size = std::string(e.type) == "PNG" ? PngSize(*r) : JpegSize(*r);
    ASSERT_TRUE(size.has_value()) << e.name << " is no " << e.type;
    EXPECT_EQ(size->width, e.width) << e.name;
    EXPECT_EQ(size->height, e.height) << e.name;
  }
}

TEST(Resources, EachFontIsTheFaceItIsNamedAfter)
{
  const std::pair<const char*, const char*> fonts[] = {{"ROBOTO-REGULAR.TTF", "Roboto-Regular"},
                                                       {"ROBOTOMONO-BOLD.TTF", "RobotoMono-Bold"},
                                                       {"LATO-BOLD.TTF", "Lato-Bold"}};
  for (const auto& [name, face] : fonts)
  {
    const EmbeddedResource* r = Find(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_STREQ(r->type, "TTF");
    EXPECT_EQ(PostScriptName(*r), face) << name;
  }
}

TEST(Resources, EveryFrameOfEveryStripIsDrawnAndTheStatesDiffer)
{
  for (const Expected& e : kExpected)
  {
    if (std::string(e.type) != "PNG")
      continue;
    // Single-frame pictures need just one visible pixel; in strips every frame must hash
    // differently from every other.
    const std::vector<FrameSummary> frames = SummariseFrames(*Find(e.name), e);
    std::set<std::uint64_t> distinct;
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
      EXPECT_GT(frames[f].visible, 0) << e.name << " frame " << f << " is empty";
      distinct.insert(frames[f].hash);
    }
    EXPECT_EQ(distinct.size(), frames.size()) << e.name << ": two frames are the same picture";
  }
}

TEST(Resources, TheGeneratorWritesTheSameBytesOnEveryRunAsWereEmbedded)
{
  // The process id keeps concurrent test runs apart, and removing the directory first clears what
  // an earlier run left.
  const fs::path root = fs::temp_directory_path() / ("tidelark-artwork-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* run : {"a", "b"})
  {
    fs::create_directories(root / run);
    // Each run gets the generator's path, its output directory and the bold Lato font file, quoted
    // for the shell; system returns 0 only when the command succeeded.
    const std::string command = std::string("\"") + TIDELARK_ARTWORK_EXE + "\" \"" + (root / run).string() + "\" \"" +
                                TIDELARK_FONT_LATO_BOLD + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  int compared = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(root / "a"))
  {
    const std::vector<unsigned char> a = ReadFile(file.path());
    const std::vector<unsigned char> b = ReadFile(root / "b" / file.path().filename());
    EXPECT_EQ(a, b) << file.path().filename() << " differs between two runs";
    std::string name = file.path().stem().string() + "@2X" + file.path().extension().string();
    for (char& c : name)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const EmbeddedResource* r = Find(name);
    ASSERT_NE(r, nullptr) << name;
    // The four-iterator equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), r->data, r->data + r->size)) << name << " is not what was embedded";
    ++compared;
  }
  // Fifteen is the number of pictures in kExpected, and each written file must already have a
  // table entry, so the generator must write exactly the embedded pictures.
  EXPECT_EQ(compared, 15);
  fs::remove_all(root);
}

TEST(Scales, MeterMarksSitWhereTheNeedlePointsForThatReduction)
{
  // The expected positions, 4/15 at 1, 7/15 at 2, 11/15 at 6 and 1 at 10, are not linear in the
  // reduction, and values past 10 stay at the top of the scale.
  EXPECT_DOUBLE_EQ(artwork::MeterPosition(0.0), 0.0);
  EXPECT_NEAR(artwork::MeterPosition(1.0), 0.26666666666, 1e-9);
  EXPECT_NEAR(artwork::MeterPosition(2.0), 0.46666666666, 1e-9);
  EXPECT_NEAR(artwork::MeterPosition(6.0), 0.73333333333, 1e-9);
  EXPECT_NEAR(artwork::MeterPosition(10.0), 1.0, 1e-9);
  EXPECT_NEAR(artwork::MeterPosition(36.9), 1.0, 1e-9);
  // The needle swings linearly from -44 to 44 degrees as the position goes from 0 to 1.
  EXPECT_DOUBLE_EQ(artwork::NeedleAngle(0.0), -44.0);
  EXPECT_DOUBLE_EQ(artwork::NeedleAngle(0.5), 0.0);
  EXPECT_DOUBLE_EQ(artwork::NeedleAngle(1.0), 44.0);
}

TEST(Scales, KnobMarksFollowTheParametersShapes)
{
  // The knob's travel spans 260 degrees, centred on 0.
  EXPECT_DOUBLE_EQ(artwork::KnobAngle(0.0), -130.0);
  EXPECT_DOUBLE_EQ(artwork::KnobAngle(1.0), 130.0);
  // "L Release" at the middle of its travel is 50 x sqrt(40) ms; "L Sidechain" 10 x sqrt(90) Hz.
  EXPECT_NEAR(artwork::ExponentialPosition(50.0 * std::sqrt(40.0), 50, 2000), 0.5, 1e-12);
  EXPECT_NEAR(artwork::ExponentialPosition(10.0 * std::sqrt(90.0), 10, 900), 0.5, 1e-12);
  // The 0 dB mark of the wet gain stands two thirds along the scale.
  for (const artwork::ScaleMark& m : artwork::WetGainScale())
  {
    if (m.label == "0")
    {
      EXPECT_NEAR(m.position, 2.0 / 3.0, 1e-12);
    }
  }
  // The release scale's "1k" mark is where 1000 ms is.
  bool found = false;
  for (const artwork::ScaleMark& m : artwork::ReleaseScale())
    if (m.label == "1k")
    {
      found = true;
      // Log spacing over the 50 to 2000 ms range used for L Release above puts 1000 ms at
      // ln(1000/50) / ln(2000/50) = ln 20 / ln 40, about 0.81.
      EXPECT_NEAR(m.position, std::log(20.0) / std::log(40.0), 1e-12);
    }
  EXPECT_TRUE(found);
}
}  // namespace
