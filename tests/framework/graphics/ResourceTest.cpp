// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps and fonts found by name in the embedded resources, frame sizes, and what a missing or
// damaged resource gives.

#include <gtest/gtest.h>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ResourceNames.h"
#include "framework/graphics/drawing/BitmapImage.h"
#include "framework/graphics/drawing/FontFace.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

namespace
{
// Builds the bytes of a PNG of w by h pixels, every pixel colour c. The lambda ignores its
// coordinates, so the image is one flat colour, red unless given.
std::vector<unsigned char> Solid(int w, int h, IColor c = COLOR_RED)
{
  return MakePNG(w, h, [c](int, int) { return c; });
}
} // namespace

// The resource name is the file name in capitals. "@<scale>X" goes before the extension only when
// the scale is not 1, or at the end when there is no extension. The type comes from the extension
// alone, so ".jpeg" gives "JPG" and no extension gives "".
TEST(ResourceNames, FileNamesMapToCapitalisedResourcesWithTheScaleSuffix)
{
  struct Row
  {
    const char* file;
    int scale;
    const char* name;
    const char* type;
  };
  const Row rows[] = {
    {"Nuppi.png", 2, "NUPPI@2X.PNG", "PNG"},
    {"background.jpg", 2, "BACKGROUND@2X.JPG", "JPG"},
    {"photo.jpeg", 1, "PHOTO.JPEG", "JPG"},
    {"Roboto-Regular.ttf", 1, "ROBOTO-REGULAR.TTF", "TTF"},
    {"MiniFlipperVertAnim.png", 3, "MINIFLIPPERVERTANIM@3X.PNG", "PNG"},
    {"noextension", 2, "NOEXTENSION@2X", ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.file);
    EXPECT_EQ(ResourceNameForScale(row.file, row.scale), row.name);
    EXPECT_EQ(ResourceTypeForFile(row.file), row.type);
  }
}

// Each entry holds a single byte, because only the names and types are looked up here and nothing
// is decoded.
TEST(ResourceNames, TargetScaleZeroChoosesByScreenScaleAndFallsBackToAnyResolution)
{
  const unsigned char byte = 0;
  const EmbeddedResource table[] = {
    {"BACKGROUND@2X.JPG", "JPG", &byte, 1},
    {"ICON.PNG", "PNG", &byte, 1},
    {"ICON@2X.PNG", "PNG", &byte, 1},
    {"ICON@2X.JPG", "PNG", &byte, 1}, // wrong type in the name: never matched for a .png
  };
  struct Row
  {
    const char* file;
    int target;
    float screen;
    const char* name; // nullptr: not found
    int scale;
  };
  // A target of 0 asks for the screen scale rounded up, so 1.5 becomes 2. When that scale is
  // missing, a lower one is taken, and failing that a higher one. When the extension's type has no
  // entry, nothing is found.
  const Row rows[] = {
    {"background.jpg", 0, 1.f, "BACKGROUND@2X.JPG", 2}, // its only image, sharper than asked
    {"background.jpg", 0, 2.f, "BACKGROUND@2X.JPG", 2},
    {"background.jpg", 4, 1.f, "BACKGROUND@2X.JPG", 2}, // lower when nothing higher exists
    {"Icon.png", 0, 1.f, "ICON.PNG", 1},
    {"Icon.png", 0, 1.5f, "ICON@2X.PNG", 2}, // screen scale rounded up
    {"Icon.png", 2, 1.f, "ICON@2X.PNG", 2},
    {"Missing.png", 2, 1.f, nullptr, 0},
    {"background.png", 2, 1.f, nullptr, 0}, // type follows the extension
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.file) + " target " + std::to_string(row.target));
    const ResolvedImage found = ResolveImageResource(table, row.file, row.target, row.screen);
    if (!row.name)
    {
      EXPECT_EQ(found.resource, nullptr);
      continue;
    }
    ASSERT_NE(found.resource, nullptr);
    EXPECT_STREQ(found.resource->name, row.name);
    EXPECT_EQ(found.scale, row.scale);
  }
}

// Each expected frame size is the pixel size, divided by the scale 2 and then by the frame count
// along the strip's direction, with the fraction dropped. Oversampling is vertical: 182 / 2 = 91
// wide and 120 / 2 / 5 = 12 high. Power gives 208 / 2 / 2 = 52.
TEST(LoadBitmap, FrameSizesAtScaleOneAreThePixelsOverScaleOverFramesTruncated)
{
  struct Row
  {
    const char* file;
    int w, h, frames;
    bool horizontal;
    int fw, fh;
  };
  const Row rows[] = {
    {"FlipperTwoAnim.png", 162, 56, 2, true, 40, 28}, // 81 points over 2 frames: 40, not 40.5
    {"Oversampling.png", 182, 120, 5, false, 91, 12},
    {"NuppiVarjo.png", 232, 228, 1, false, 116, 114},
    {"Power.png", 104, 208, 2, false, 52, 52},
  };
  TestResources res;
  // Each image is stored only under its @2X name, so asking for scale 2 below finds an exact
  // match.
  for (const Row& row : rows)
    res.Add(ResourceNameForScale(row.file, 2), "PNG", Solid(row.w, row.h));
  IGraphics g(nullptr, 100, 100);
  g.SetResourceTable(res.Table());
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.file);
    const IBitmap bitmap = g.LoadBitmap(row.file, row.frames, row.horizontal, 2);
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_EQ(bitmap.GetScale(), 2);
    EXPECT_EQ(bitmap.N(), row.frames);
    EXPECT_EQ(bitmap.FW(), row.fw);
    EXPECT_EQ(bitmap.FH(), row.fh);
  }
}

// Each entry is unusable in its own way: half a PNG, four random bytes, no bytes, a JPEG cut after
// 20 bytes, PNG bytes filed as JPG, and PNG bytes under a BMP type. The test asks for each one,
// including a name with no entry, and expects an empty bitmap every time.
TEST(LoadBitmap, MissingOrDamagedImagesGiveEmptyBitmapsThatDrawNothing)
{
  TestResources res;
  std::vector<unsigned char> png = Solid(8, 8);
  std::vector<unsigned char> truncatedPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<unsigned char> jpeg = MakeJPEG(8, 8, COLOR_RED);
  std::vector<unsigned char> truncatedJpeg(jpeg.begin(), jpeg.begin() + 20);
  res.Add("TRUNCATED@2X.PNG", "PNG", truncatedPng);
  res.Add("GARBAGE@2X.PNG", "PNG", {1, 2, 3, 4});
  res.Add("EMPTY@2X.PNG", "PNG", {});
  // In a PNG, bytes 16 to 19 hold the image width, big-endian. Overwriting only those bytes keeps
  // the rest of the file valid.
  std::vector<unsigned char> huge = png; // header claims 100000 x 8 pixels: refused before decoding
  huge[16] = 0;
  huge[17] = 1;
  huge[18] = 0x86;
  huge[19] = 0xA0;
  res.Add("HUGE@2X.PNG", "PNG", huge);
  res.Add("TRUNCATED@2X.JPG", "JPG", truncatedJpeg);
  res.Add("NOTAJPEG@2X.JPG", "JPG", png);
  res.Add("WEIRD@2X.BMP", "BMP", png);
  IGraphics g(nullptr, 20, 20);
  g.SetResourceTable(res.Table());
  for (const char* file : {"Missing.png", "Huge.png", "Truncated.png", "Garbage.png", "Empty.png", "Truncated.jpg", "NotAJpeg.jpg", "Weird.bmp"})
  {
    SCOPED_TRACE(file);
    const IBitmap bitmap = g.LoadBitmap(file, 3, false, 2);
    EXPECT_FALSE(bitmap.IsValid());
    EXPECT_EQ(bitmap.FW(), 0);
    // Drawing an empty bitmap, plain or rotated, must return without drawing or failing.
    g.DrawBitmap(bitmap, IRECT(0, 0, 10, 10), 1);
    g.DrawRotatedBitmap(bitmap, 5, 5, 30);
  }
}

TEST(DecodeImage, JpegAndPngPixelsArriveUnchanged)
{
  std::string error;
  // On failure DecodeJPEG returns null and puts the reason in error, which the assertion then
  // prints.
  const auto jpeg = BitmapImage::DecodeJPEG(MakeJPEG(6, 4, IColor(255, 200, 40, 10)), error);
  ASSERT_NE(jpeg, nullptr) << error;
  EXPECT_EQ(jpeg->Width(), 6);
  EXPECT_EQ(jpeg->Height(), 4);

  TestResources res;
  res.Add("BACK@2X.JPG", "JPG", MakeJPEG(40, 20, IColor(255, 200, 40, 10)));
  res.Add("HALF@2X.PNG", "PNG", MakePNG(4, 4, [](int x, int) { return x < 2 ? COLOR_BLUE : COLOR_TRANSPARENT; }));
  IGraphics g(nullptr, 20, 10);
  g.SetResourceTable(res.Table());
  g.SetBackgroundColor(COLOR_WHITE);
  // Target scale 0 with only a @2X entry loads at scale 2. The 40-pixel-wide JPEG therefore
  // measures 20 points and fills the 20-point-wide canvas.
  const IBitmap back = g.LoadBitmap("back.jpg", 1, false, 0);
  const IBitmap half = g.LoadBitmap("half.png", 1, false, 2);
  ASSERT_TRUE(back.IsValid());
  ASSERT_TRUE(half.IsValid());
  EXPECT_EQ(back.W(), 20);
  g.Frame();
  // Draw directly for the pixel check.
  IGraphics& canvas = g;
  canvas.DrawBitmap(back, IRECT(0, 0, 20, 10));
  canvas.DrawBitmap(half, IRECT(0, 0, 2, 2));
  // Point (15, 8) is outside the 2 by 2 area where the PNG is drawn, so it shows the JPEG. The
  // tolerance of 6 allows for JPEG's lossy colours.
  const IColor p = PixelAt(g, 15, 8);
  EXPECT_NEAR(p.R, 200, 6);
  EXPECT_NEAR(p.G, 40, 6);
  EXPECT_NEAR(p.B, 10, 6);
  // The 4-pixel PNG at scale 2 covers 2 by 2 points. Point column 0 maps to pixel columns 0 and 1,
  // which are blue. Point 1 maps to columns 2 and 3, which are transparent, so red from the JPEG
  // shows through.
  EXPECT_GT(PixelAt(g, 0, 0).B, 200); // the opaque half of the PNG
  EXPECT_LT(PixelAt(g, 0, 0).R, 60);
  EXPECT_GT(PixelAt(g, 1, 1).R, 150); // its transparent half shows the JPEG beneath
}

TEST(LoadFont, FontsLoadFromMemoryAndBadDataFailsCleanly)
{
  TestResources res;
  // Without both system fonts the test is skipped instead of failed.
  if (!res.AddSystemFonts())
    GTEST_SKIP() << "system fonts Lato and Roboto are not installed";
  // Seven bytes that cannot be parsed as a font.
  res.Add("BROKEN.TTF", "TTF", {0, 1, 0, 0, 9, 9, 9});
  IGraphics g(nullptr, 100, 30);
  g.SetResourceTable(res.Table());
  EXPECT_TRUE(g.LoadFont("Lato", "Lato-Bold.ttf"));
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_FALSE(g.LoadFont("Broken", "Broken.ttf"));
  EXPECT_FALSE(g.LoadFont("Absent", "Absent.ttf"));
  EXPECT_EQ(g.GetFont("Broken"), nullptr);

  IRECT r(0, 0, 100, 30);
  EXPECT_GT(g.MeasureText(IText(14, COLOR_BLACK, "Lato"), "Hello", r), 20.f);
  IRECT none(0, 0, 100, 30);
  // A family that failed to load measures as zero width.
  EXPECT_EQ(g.MeasureText(IText(14, COLOR_BLACK, "Broken"), "Hello", none), 0.f);
  // Invalid UTF-8 is drawn with replacement characters, never breaking later drawing.
  g.Frame();
  g.DrawText(IText(14, COLOR_BLACK, "Lato"), "bad \xC3\x28 \xFF", IRECT(0, 0, 100, 30));
  IRECT after(0, 0, 100, 30);
  EXPECT_GT(g.MeasureText(IText(14, COLOR_BLACK, "Lato"), "Hello", after), 20.f);

  std::string error;
  // Loading from empty data gives null with a non-empty message.
  EXPECT_EQ(FontFace::Load({}, error), nullptr);
  EXPECT_FALSE(error.empty());
}
