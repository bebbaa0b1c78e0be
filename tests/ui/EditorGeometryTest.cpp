// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's geometry as the user sees it: the engraved scales of the background stand around
// the knobs where the control table attaches them, and the knobs and needles turn through the
// angles those scales are engraved for; the readouts' texts stay clear of their engraved unit, and
// the blend knobs' tracks are engraved. Nothing here repeats a rectangle or an angle: every
// position comes from the control table or the artwork.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "framework/graphics/controls/IBKnobRotaterControl.h"
#include "resources/artwork/Background.h"
#include "resources/artwork/Scales.h"
#include "tests/ui/EditorInstance.h"
#include "ui/ControlTable.h"
#include "ui/EditorGeometry.h"
#include "ui/VUMeterControl.h"

namespace {

// The background's pixel at a point (in points at scale 1), as a luminance 0..255.
double Luminance(cairo_surface_t* s, double x, double y)
{
  const int px = static_cast<int>(std::lround(x * artwork::kPixelsPerPoint));
  const int py = static_cast<int>(std::lround(y * artwork::kPixelsPerPoint));
  const unsigned char* p = cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s) + px * 4;
  return 0.0722 * p[0] + 0.7152 * p[1] + 0.2126 * p[2];  // BGRA in memory on little-endian machines
}

// How strongly the background marks a ray from (cx, cy) at an angle (degrees, 0 up, clockwise)
// between two radii: the largest luminance difference from the ray a few degrees further on, in
// the gap of the scale where nothing is engraved.
double MarkAlongRay(cairo_surface_t* s, double cx, double cy, double angleDeg, double gapDeg, double r0, double r1)
{
  const auto at = [&](double deg, double r) {
    const double a = deg * std::numbers::pi / 180.0;
    return Luminance(s, cx + r * std::sin(a), cy - r * std::cos(a));
  };
  double most = 0.0;
  for (double r = r0; r <= r1; r += 0.25)
    most = std::max(most, std::abs(at(angleDeg, r) - at(angleDeg + gapDeg, r)));
  return most;
}

struct Centre
{
  double x, y;
};
Centre CentreOf(const ControlBounds& b) { return {(b.l + b.r) / 2.0, (b.t + b.b) / 2.0}; }

} // namespace

TEST(EditorGeometry, TheEngravedScalesEndWhereTheAttachedKnobsTurnTo)
{
  const artwork::Font lato(TIDELARK_FONT_LATO_BOLD);
  const artwork::SurfacePtr background = artwork::DrawBackground(lato);
  cairo_surface_t* s = background.get();
  ASSERT_EQ(cairo_image_surface_get_width(s), static_cast<int>(geometry::kEditorWidth * artwork::kPixelsPerPoint));

  int knobs = 0;
  for (std::size_t n = 0; n < kControlTable.size(); ++n)
  {
    const ControlRow& row = kControlTable[n];
    const bool face = row.bitmap && std::string(row.bitmap) == "Nuppi.png";
    const bool trim = row.bitmap && std::string(row.bitmap) == "Trim.png";
    if (!face && !trim)
      continue;
    SCOPED_TRACE("row " + std::to_string(n + 1));
    ++knobs;
    // The scale's first and last marks, in the ring just outside the knob's own image.
    const Centre c = CentreOf(row.bounds);
    const double inner = (row.bounds.r - row.bounds.l) / 2.0 * (face ? 0.82 : 1.1);
    const double outer = inner + (face ? 5.0 : 2.5);
    EXPECT_GT(MarkAlongRay(s, c.x, c.y, artwork::KnobAngle(0.0), -15.0, inner, outer), 40.0) << "no mark at the start";
    EXPECT_GT(MarkAlongRay(s, c.x, c.y, artwork::KnobAngle(1.0), 15.0, inner, outer), 40.0) << "no mark at the end";
  }
  EXPECT_EQ(knobs, 10 + 2 + 6);
}

TEST(EditorGeometry, KnobsAndNeedlesTurnThroughTheAnglesTheirScalesAreEngravedFor)
{
  EditorInstance editor;
  IGraphics* g = editor.Open();
  ASSERT_NE(g, nullptr);
  int rotaters = 0, meters = 0;
  for (int i = 0; i < g->NControls(); ++i)
  {
    IControl* c = g->GetControl(i);
    if (auto* knob = dynamic_cast<IBKnobRotaterControl*>(c))
    {
      ++rotaters;
      for (double end : {0.0, 1.0})
      {
        knob->SetValue(end);
        EXPECT_FLOAT_EQ(knob->GetAngle(), static_cast<float>(artwork::KnobAngle(end))) << "control " << i;
      }
    }
    else if (auto* meter = dynamic_cast<VUMeterControl*>(c))
    {
      ++meters;
      const IRECT& b = meter->GetRECT();
      EXPECT_FLOAT_EQ(meter->GetPivotY(), geometry::MeterPivotY({b.L, b.T, b.R, b.B}));
      EXPECT_FLOAT_EQ(meter->GetNeedleAngle(), static_cast<float>(artwork::NeedleAngle(0.0)));
    }
  }
  EXPECT_EQ(rotaters, 10 + 10 + 2 + 6);
  EXPECT_EQ(meters, 2);
  EXPECT_EQ(artwork::NeedleAngle(1.0), double{geometry::kNeedleAngleHi});
  // The host is told the size the editor is drawn at.
  EXPECT_EQ(TidelarkConfig().plugWidth, geometry::kEditorWidth);
  EXPECT_EQ(TidelarkConfig().plugHeight, geometry::kEditorHeight);
}

// Every text a gain-reduction readout shows (-36.90 to 0.00, the widest from -10 dB on), centred
// on its readout, stays clear of the engraved unit, which the artwork draws inside its rectangle on
// the meter's face.
TEST(EditorGeometry, TheReadoutsWidestTextStaysClearOfTheEngravedUnit)
{
  const artwork::Font lato(TIDELARK_FONT_LATO_BOLD);
  const artwork::SurfacePtr background = artwork::DrawBackground(lato);
  EditorInstance editor;
  IGraphics* g = editor.Open();
  ASSERT_NE(g, nullptr);
  for (int strip = 0; strip < 2; ++strip)
  {
    SCOPED_TRACE("strip " + std::to_string(strip));
    const geometry::Strip& s = geometry::kStrips[strip];
    const IRECT unit(s.readoutUnit.l, s.readoutUnit.t, s.readoutUnit.r, s.readoutUnit.b);
    IControl* readout = g->GetControlWithTag(strip == 0 ? kCtrlTagReductionTextL : kCtrlTagReductionTextR);
    ASSERT_NE(readout, nullptr);
    const IRECT& bounds = readout->GetRECT();
    float widest = 0.f;
    for (int hundredths = 0; hundredths <= 3690; ++hundredths)
    {
      char text[16];
      std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(static_cast<float>(-hundredths / 100.0)));
      IRECT measured;
      const float w = g->MeasureText(readout->GetText(), text, measured);
      widest = std::max(widest, w);
      const IRECT shown = measured.GetTranslated(bounds.MW() - measured.MW(), bounds.MH() - measured.MH());
      ASSERT_FALSE(shown.Intersects(unit)) << text << " reaches the unit";
    }
    EXPECT_GT(widest, bounds.W()); // wider than its own rectangle: the unit cannot sit beside it
    EXPECT_TRUE(s.meter.l < unit.L && unit.R < s.meter.r && s.meter.t < unit.T && unit.B < s.meter.b);
    double brightest = 0.0;
    for (float y = unit.T; y <= unit.B; y += 0.5f)
      for (float x = unit.L; x <= unit.R; x += 0.5f)
        brightest = std::max(brightest, Luminance(background.get(), x, y));
    EXPECT_GT(brightest, 100.0) << "no engraving on the dark face";
  }
}

// The side-chain blend knobs draw only their pointer at 0; the artwork seats them in a well with
// their track engraved along the whole sweep (the value arc runs in it), and not in the gap below.
TEST(EditorGeometry, TheBlendKnobsTrackIsEngravedAlongItsSweep)
{
  const artwork::Font lato(TIDELARK_FONT_LATO_BOLD);
  const artwork::SurfacePtr background = artwork::DrawBackground(lato);
  cairo_surface_t* s = background.get();
  int knobs = 0;
  for (std::size_t n = 0; n < kControlTable.size(); ++n)
  {
    const ControlRow& row = kControlTable[n];
    if (row.param != kLSidechainBlend && row.param != kRSidechainBlend)
      continue;
    SCOPED_TRACE("row " + std::to_string(n + 1));
    ++knobs;
    const Centre c = CentreOf(row.bounds);
    const double trackRadius =
      std::min(row.bounds.r - row.bounds.l, row.bounds.b - row.bounds.t) / 2.0 - geometry::kVKnobTrackWidth / 2.0;
    const auto at = [&](double deg, double r) {
      const double a = deg * std::numbers::pi / 180.0;
      return Luminance(s, c.x + r * std::sin(a), c.y - r * std::cos(a));
    };
    const double inside = at(0.0, 2.0);
    for (double deg = geometry::kVKnobAngleMin + 10.0; deg <= geometry::kVKnobAngleMax - 10.0; deg += 15.0)
      EXPECT_LT(at(deg, trackRadius), inside - 20.0) << "no track at " << deg << " degrees";
    EXPECT_GT(at(180.0, trackRadius), inside - 10.0) << "a track in the gap of the sweep";
  }
  EXPECT_EQ(knobs, 2);
}
