// SPDX-License-Identifier: GPL-3.0-or-later
// Off-screen rendering: pixels of bitmaps, rotated bitmaps and radial lines where the geometry
// says, at scale 1 and 2, and the PNG file the renderer writes.

#include <cairo.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "framework/graphics/OffscreenRender.h"
#include "framework/graphics/controls/IBKnobRotaterControl.h"
#include "framework/graphics/controls/IBSwitchControl.h"
#include "framework/graphics/controls/IBitmapControl.h"
#include "framework/graphics/drawing/CairoCanvas.h"
#include "tests/framework/graphics/GraphicsFixture.h"

namespace
{
// Draws one radial line from its centre.
class Needle : public IControl
{
public:
  Needle(const IRECT& r, float angle) : IControl(r), mAngle(angle) {}
  void Draw(IGraphics& g) override { g.DrawRadialLine(COLOR_RED, mRECT.MW(), mRECT.MH(), mAngle, 0.f, 40.f, 3.f); }

private:
  float mAngle;
};

bool IsRed(const IColor& c) { return c.R > 200 && c.G < 60 && c.B < 60; }
bool IsBlue(const IColor& c) { return c.B > 200 && c.R < 60 && c.G < 60; }

// Every byte of the backing store.
std::vector<unsigned char> Pixels(const IGraphics& g)
{
  cairo_surface_t* s = g.GetCanvas().Surface();
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  return {data, data + static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(cairo_image_surface_get_height(s))};
}
} // namespace

class Render : public GraphicsFixture
{
protected:
  Render()
  {
    // A 40 x 40 point knob image at scale 2: blue with a red bar from the centre straight up.
    res.Add("KNOB@2X.PNG", "PNG", MakePNG(80, 80, [](int x, int y) {
              return (x >= 36 && x < 44 && y < 40) ? COLOR_RED : COLOR_BLUE;
            }));
    // A two-frame strip, 10 x 10 points per frame: frame 0 blue, frame 1 red.
    res.Add("SWITCH@2X.PNG", "PNG", MakePNG(20, 40, [](int, int y) { return y < 20 ? COLOR_BLUE : COLOR_RED; }));
    g->SetResourceTable(res.Table());
    g->SetBackgroundColor(COLOR_WHITE);
  }
  TestResources res;
};

TEST_F(Render, RotatingKnobTurnsItsImageAboutItsOwnCentre)
{
  const IBitmap knob = g->LoadBitmap("knob.png", 1, false, 2);
  auto* rotater = Attach(new IBKnobRotaterControl(100, 20, knob, kNoParameter));
  EXPECT_EQ(rotater->GetRECT(), IRECT(100, 20, 140, 60));
  struct Row
  {
    double value;
    float angle;
  };
  const Row rows[] = {{0.0, -130.f}, {0.5, 0.f}, {1.0, 130.f}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.value);
    rotater->SetValueFromDelegate(row.value);
    EXPECT_FLOAT_EQ(rotater->GetAngle(), row.angle);
    for (float scale : {1.f, 2.f})
    {
      g->Resize(200, 100, scale);
      g->Frame();
      // The bar's point 14 points out from the centre along the angle (0 up, clockwise).
      const double rad = (row.angle - 90.0) * 3.14159265358979 / 180.0;
      const int px = static_cast<int>((120.0 + 14.0 * std::cos(rad)) * scale);
      const int py = static_cast<int>((40.0 + 14.0 * std::sin(rad)) * scale);
      EXPECT_TRUE(IsRed(PixelAt(*g, px, py))) << "scale " << scale;
      // The opposite side stays blue.
      EXPECT_TRUE(IsBlue(PixelAt(*g, static_cast<int>((120.0 - 14.0 * std::cos(rad)) * scale),
                                 static_cast<int>((40.0 - 14.0 * std::sin(rad)) * scale))));
    }
  }
}

TEST_F(Render, AKnobDrawnAgainAtTheSameAngleGivesTheSamePixelsAsItsFirstDraw)
{
  // Translucent, uneven pixels at an odd size and a centre off the pixel grid, so that any change
  // in where the turned image is sampled or how it is blended shows.
  res.Add("GRAIN@2X.PNG", "PNG", MakePNG(47, 45, [](int x, int y) {
            return IColor((x * 37 + y * 11) % 256, (x * 5 + y * 61) % 256, (x * 91) % 256, (y * 23 + x * 3) % 256);
          }));
  g->SetResourceTable(res.Table());
  g->SetBackgroundColor(IColor(255, 30, 90, 60));
  auto* knob = Attach(new IBKnobRotaterControl(IRECT(40.3f, 20.7f, 63.8f, 43.2f), g->LoadBitmap("grain.png", 1, false, 2),
                                               kNoParameter));
  for (float scale : {1.f, 1.5f, 2.f})
  {
    g->Resize(200, 100, scale);
    std::vector<std::vector<unsigned char>> firstDraws;
    for (double value : {0.0, 0.37, 1.0})
    {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " value " << value);
      knob->SetValueFromDelegate(value);
      g->SetAllControlsDirty();
      g->Frame();
      firstDraws.push_back(Pixels(*g));
      for (int again = 0; again < 2; ++again)
      {
        g->SetAllControlsDirty();
        g->Frame();
        EXPECT_TRUE(Pixels(*g) == firstDraws.back()) << "full repaint " << again;
      }
      // A redraw of part of the knob only.
      g->SetRegionDirty(IRECT(50.f, 15.f, 90.f, 30.f));
      g->Frame();
      EXPECT_TRUE(Pixels(*g) == firstDraws.back()) << "partial repaint";
    }
    // Turned back: the knob shows its first angle again.
    knob->SetValueFromDelegate(0.0);
    g->SetAllControlsDirty();
    g->Frame();
    EXPECT_TRUE(Pixels(*g) == firstDraws.front()) << "scale " << scale;
    EXPECT_FALSE(firstDraws.front() == firstDraws.back());
  }
}

TEST_F(Render, WhereAnOpaqueBitmapDoesNotReachTheRedrawnAreaShowsTheBaseColour)
{
  class Block : public IControl
  {
  public:
    using IControl::IControl;
    void Draw(IGraphics& g) override { g.FillRect(COLOR_RED, mRECT); }
  };
  const IColor jpegColour(255, 40, 120, 200);
  res.Add("HALF@2X.JPG", "JPG", MakeJPEG(200, 100, jpegColour)); // 100 x 50 points
  g->SetResourceTable(res.Table());
  Attach(new IBitmapControl(0, 0, g->LoadBitmap("half.jpg", 1, false, 2)));
  IControl* inside = Attach(new Block(IRECT(10, 10, 30, 30)));
  IControl* across = Attach(new Block(IRECT(90, 40, 130, 70)));
  IControl* outside = Attach(new Block(IRECT(150, 60, 190, 90)));
  for (float scale : {1.f, 2.f, 1.5f})
  {
    SCOPED_TRACE(scale);
    for (IControl* c : {inside, across, outside})
      c->Hide(false);
    g->Resize(200, 100, scale);
    g->Frame();
    ASSERT_TRUE(IsRed(PixelAt(*g, static_cast<int>(20 * scale), static_cast<int>(20 * scale))));
    ASSERT_TRUE(IsRed(PixelAt(*g, static_cast<int>(160 * scale), static_cast<int>(80 * scale))));
    // Hidden, the blocks leave their areas to the bitmap where it reaches and to the base colour elsewhere.
    for (IControl* c : {inside, across, outside})
      c->Hide(true);
    g->Frame();
    const auto near = [](const IColor& a, const IColor& b) {
      return std::abs(a.R - b.R) < 8 && std::abs(a.G - b.G) < 8 && std::abs(a.B - b.B) < 8 && a.A == 255;
    };
    EXPECT_TRUE(near(PixelAt(*g, static_cast<int>(20 * scale), static_cast<int>(20 * scale)), jpegColour));
    EXPECT_TRUE(near(PixelAt(*g, static_cast<int>(95 * scale), static_cast<int>(45 * scale)), jpegColour));
    EXPECT_EQ(PixelAt(*g, static_cast<int>(110 * scale), static_cast<int>(45 * scale)), COLOR_WHITE);
    EXPECT_EQ(PixelAt(*g, static_cast<int>(95 * scale), static_cast<int>(60 * scale)), COLOR_WHITE);
    EXPECT_EQ(PixelAt(*g, static_cast<int>(160 * scale), static_cast<int>(80 * scale)), COLOR_WHITE);
  }
}

TEST_F(Render, RadialLinesFollowTheClockwiseFromUpConvention)
{
  struct Row
  {
    float angle;
    int dx, dy; // direction of a point 30 points out
  };
  const Row rows[] = {{0.f, 0, -30}, {90.f, 30, 0}, {180.f, 0, 30}, {-90.f, -30, 0}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.angle);
    g->RemoveAllControls();
    Attach(new Needle(IRECT(50, 0, 150, 100), row.angle));
    g->Frame();
    EXPECT_TRUE(IsRed(PixelAt(*g, 100 + row.dx, 50 + row.dy)));
    EXPECT_EQ(PixelAt(*g, 100 - row.dx, 50 - row.dy), COLOR_WHITE);
  }
}

TEST_F(Render, ControlsDrawOnlyInsideTheirOwnRectangles)
{
  // A needle whose line reaches 40 points from the centre of a 30-point-wide control.
  Attach(new Needle(IRECT(85, 35, 115, 65), 90.f));
  for (int frame = 0; frame < 2; ++frame)
  {
    g->Frame(); // a full repaint, then a partial one
    EXPECT_TRUE(IsRed(PixelAt(*g, 110, 50)));
    EXPECT_EQ(PixelAt(*g, 130, 50), COLOR_WHITE);
    g->GetControl(0)->SetDirty(false);
  }
}

TEST_F(Render, SwitchFramesAndThePngFileAtBothScales)
{
  auto* sw = Attach(new IBSwitchControl(10, 10, g->LoadBitmap("switch.png", 2, false, 2)));
  EXPECT_EQ(sw->GetRECT(), IRECT(10, 10, 20, 20));
  Click(15, 15);
  g->Frame();
  EXPECT_TRUE(IsRed(PixelAt(*g, 15, 15)));
  EXPECT_EQ(PixelAt(*g, 15, 25), COLOR_WHITE); // the second frame does not spill below the control

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gfx-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (float scale : {1.f, 2.f})
  {
    const std::string path = (dir / ("editor@" + std::to_string(static_cast<int>(scale)) + ".png")).string();
    std::string error;
    ASSERT_TRUE(RenderToPNG(*g, path, scale, error)) << error;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), static_cast<int>(200 * scale));
    EXPECT_EQ(cairo_image_surface_get_height(png), static_cast<int>(100 * scale));
    cairo_surface_destroy(png);
  }
  EXPECT_EQ(g->GetDrawScale(), 1.f); // the context's own scale is back
  std::string error;
  EXPECT_FALSE(RenderToPNG(*g, (dir / "no-such-dir" / "x.png").string(), 1.f, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(RenderToPNG(*g, (dir / "y.png").string(), 0.f, error));
  std::filesystem::remove_all(dir);
}
