// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/artwork/Background.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "resources/artwork/Layout.h"
#include "resources/artwork/Palette.h"
#include "resources/artwork/Scales.h"

namespace artwork
{
namespace
{
using layout::At;
using layout::Rect;
// Angles in this file are degrees measured from the top of a dial. Each cairo_arc call subtracts
// 90 and converts with kPi, because cairo counts radians from the positive x axis and turns
// clockwise on its downward y axis. For example, 0 degrees becomes -pi/2, which points straight
// up.
constexpr double kPi = std::numbers::pi;
namespace pal = palette;

// Text styles of the printed legends.
struct Styles
{
  TextStyle knobName;
  TextStyle scaleNumber;
  TextStyle section;
  TextStyle label;
  TextStyle mark;
  TextStyle stripTitle;
  TextStyle stripSubtitle;
  TextStyle darkLabel;
  TextStyle darkMark;
  TextStyle darkSmall;
  TextStyle meterNumber;
  TextStyle meterSmall;
  TextStyle product;
  TextStyle maker;
  TextStyle barLabel;
  TextStyle barLink;
};

// Every style points at the one font passed in, so the returned Styles are usable only while lato
// lives. DrawBackground keeps both for its whole drawing.
Styles MakeStyles(const Font& lato)
{
  return {
      .knobName = {&lato, 8.6, 1.2, pal::kPanelInk},
      .scaleNumber = {&lato, 6.9, 0.1, pal::kPanelInkSoft},
      .section = {&lato, 7.0, 1.3, pal::kTeal},
      .label = {&lato, 6.9, 0.7, pal::kPanelInk},
      .mark = {&lato, 6.0, 0.5, pal::kPanelInkSoft},
      .stripTitle = {&lato, 8.8, 1.8, pal::kPanelBevel},
      .stripSubtitle = {&lato, 6.2, 1.2, pal::kTeal},
      .darkLabel = {&lato, 6.9, 0.8, pal::kDarkInk},
      .darkMark = {&lato, 6.0, 0.5, pal::kDarkInkSoft},
      .darkSmall = {&lato, 6.2, 1.1, pal::kDarkInkSoft},
      .meterNumber = {&lato, 7.0, 0.0, pal::kMeterInk},
      .meterSmall = {&lato, 6.0, 0.6, WithAlpha(pal::kMeterInk, 0.7)},
      .product = {&lato, 16.0, 6.2, pal::kDarkInk},
      .maker = {&lato, 6.4, 2.8, pal::kTealBright},
      .barLabel = {&lato, 6.8, 1.0, pal::kDarkInkSoft},
      .barLink = {&lato, 6.0, 1.2, WithAlpha(pal::kDarkInkSoft, 0.85)},
  };
}

// Captures its numbers by value, so the shape can be traced again and again (fill, clip, blur,
// inner shadow) after the caller's variables are gone.
ShapeFn Circle(double cx, double cy, double r)
{
  return [=](cairo_t* cr) { CirclePath(cr, cx, cy, r); };
}

ShapeFn RoundBox(double x, double y, double w, double h, double radius)
{
  return [=](cairo_t* cr) { RoundedRectPath(cr, x, y, w, h, radius); };
}

ShapeFn RoundBox(const Rect& r, double radius)
{
  return RoundBox(r.l, r.t, r.W(), r.H(), radius);
}

// Saves and restores the cairo state so the cap, width and colour set here don't leak to the
// caller. Butt caps keep the stroke exactly as long as its two end points.
void StrokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Color color)
{
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, width);
  SetColor(cr, color);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// An engraved horizontal line in the light panel: a dark groove over a lit lower lip.
void EngravedLine(cairo_t* cr, double x0, double x1, double y)
{
  // Both strokes are 0.5 wide and 0.5 apart, so the groove and the lip lie side by side without
  // overlapping.
  StrokeLine(cr, x0, y, x1, y, 0.5, WithAlpha(pal::kPanelGroove, 0.9));
  StrokeLine(cr, x0, y + 0.5, x1, y + 0.5, 0.5, WithAlpha(pal::kPanelBevel, 0.9));
}

// The same, vertical.
void EngravedVLine(cairo_t* cr, double x, double y0, double y1)
{
  StrokeLine(cr, x, y0, x, y1, 0.5, WithAlpha(pal::kPanelGroove, 0.9));
  StrokeLine(cr, x + 0.5, y0, x + 0.5, y1, 0.5, WithAlpha(pal::kPanelBevel, 0.9));
}

// A countersunk cross-head screw, its slots turned by angleDeg.
void Screw(cairo_t* cr, double cx, double cy, double angleDeg)
{
  // The shadow is drawn first, 0.5 lower and 0.2 wider than the head, so the head hides all of it
  // except a soft rim below.
  PaintBlurred(cr, Circle(cx, cy + 0.5, 3.3), 0.5, WithAlpha(pal::kShadow, 0.8));
  CirclePath(cr, cx, cy, 3.1);
  // The gradient's bright inner circle sits up and to the left of the centre, which lights the
  // head from that side. cairo keeps its own reference to the source, so the pattern can be
  // destroyed right after the fill.
  cairo_pattern_t* metal = cairo_pattern_create_radial(cx - 1.0, cy - 1.2, 0.2, cx, cy, 3.4);
  cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.78, 0.78, 0.76);
  cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.30, 0.31, 0.33);
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (double a : {angleDeg, angleDeg + 90.0})
  {
    const Point p0 = Polar(cx, cy, 2.2, a);
    const Point p1 = Polar(cx, cy, 2.2, a + 180.0);
    StrokeLine(cr, p0.x, p0.y + 0.3, p1.x, p1.y + 0.3, 0.7, WithAlpha(pal::kWhite, 0.25));
    StrokeLine(cr, p0.x, p0.y, p1.x, p1.y, 0.7, Rgb(24, 25, 27));
  }
  cairo_restore(cr);
}

// A dark recessed window (displays, selector fields on dark), lit from above.
void DarkWindow(cairo_t* cr, const Rect& r, double radius)
{
  // The lip is a blurred copy of the window shifted 0.6 down. It is painted before the window, so
  // the window covers all of it except a strip along the lower edge. The inner shadow comes last,
  // on top of the fill.
  const ShapeFn shape = RoundBox(r, radius);
  // Lit lower lip outside the window.
  PaintBlurred(cr, RoundBox(r.l, r.t + 0.6, r.W(), r.H(), radius), 0.3, WithAlpha(pal::kWhite, 0.16));
  shape(cr);
  SetVerticalGradient(cr, r.t, r.b, pal::kRecess, Mix(pal::kRecess, pal::kModuleBottom, 0.5));
  cairo_fill(cr);
  PaintInnerShadow(cr, shape, 1.2, WithAlpha(pal::kShadow, 0.85), 0.0, 0.9);
}

// A light recessed field on the light panel (the selector captions with black text).
void LightField(cairo_t* cr, const Rect& r, double radius)
{
  const ShapeFn shape = RoundBox(r, radius);
  // Same order as DarkWindow, but with a brighter lip and a weaker inner shadow, to sit on the
  // light panel.
  PaintBlurred(cr, RoundBox(r.l, r.t + 0.5, r.W(), r.H(), radius), 0.3, WithAlpha(pal::kWhite, 0.7));
  shape(cr);
  SetVerticalGradient(cr, r.t, r.b, Rgb(212, 208, 200), Rgb(230, 227, 221));
  cairo_fill(cr);
  PaintInnerShadow(cr, shape, 1.0, WithAlpha(pal::kShadow, 0.35), 0.0, 0.8);
}

// A filled triangle pointing down. Its top edge spans 2*size at cy - size/2 and its tip is at cy +
// 0.6*size. With size 1.6: a 3.2-wide top at cy - 0.8 and the tip at cy + 0.96.
void DownTriangle(cairo_t* cr, double cx, double cy, double size, Color color)
{
  cairo_move_to(cr, cx - size, cy - size * 0.5);
  cairo_line_to(cr, cx + size, cy - size * 0.5);
  cairo_line_to(cr, cx, cy + size * 0.6);
  cairo_close_path(cr);
  SetColor(cr, color);
  cairo_fill(cr);
}

// Ticks (and numbers) of a scale around (cx, cy): an arc at rIn and ticks outwards from it.
struct ScaleGeometry
{
  double rIn;
  double minorLen;
  double mediumLen;
  double majorLen;
  double labelGap;  // from rIn to the nearest side of a number
  double lineWidth;
  // When true, DrawScale strokes an arc at rIn over the whole 0..1 sweep and starts every tick
  // slightly inside it.
  bool arc;
};

// angleOf maps a mark's 0..1 position to degrees. The default KnobAngle serves the knobs and
// trims, while the meters pass NeedleAngle, so one routine draws both kinds of scale.
void DrawScale(cairo_t* cr, double cx, double cy, const std::vector<ScaleMark>& marks,
               const ScaleGeometry& g, Color tick, const TextStyle* numbers,
               double (*angleOf)(double) = KnobAngle)
{
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  SetColor(cr, tick);
  if (g.arc)
  {
    const double a0 = angleOf(0.0), a1 = angleOf(1.0);
    cairo_set_line_width(cr, g.lineWidth * 0.8);
    // A new path first, so that cairo_arc doesn't add a line from a current point the caller left
    // behind.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, g.rIn, (a0 - 90.0) * kPi / 180.0, (a1 - 90.0) * kPi / 180.0);
    cairo_stroke(cr);
  }
  for (const ScaleMark& m : marks)
  {
    const double a = angleOf(m.position);
    // Major marks get majorLen and medium ones mediumLen; anything else counts as minor. Minor
    // ticks are 0.75 of lineWidth wide and the others 1.15.
    const double len = m.size == TickSize::Major ? g.majorLen
                       : m.size == TickSize::Medium ? g.mediumLen
                                                    : g.minorLen;
    const double width = m.size == TickSize::Minor ? g.lineWidth * 0.75 : g.lineWidth * 1.15;
    // With an arc, a tick starts 0.4 lineWidth inside rIn, which is half the arc's 0.8 lineWidth
    // stroke, so it meets the arc's inner edge. For kLargeKnobScale (rIn 41.2, lineWidth 0.75) a
    // major tick runs from radius 40.9 to 46.2.
    const Point p0 = Polar(cx, cy, g.rIn - (g.arc ? g.lineWidth * 0.4 : 0.0), a);
    const Point p1 = Polar(cx, cy, g.rIn + len, a);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, p0.x, p0.y);
    cairo_line_to(cr, p1.x, p1.y);
    cairo_stroke(cr);
    // Numbers are drawn only when a style is given and the mark has a label. Trims pass nullptr
    // and get bare ticks.
    if (numbers != nullptr && !m.label.empty())
      DrawTextAround(cr, *numbers, m.label, cx, cy, g.rIn + g.labelGap, a);
  }
  cairo_restore(cr);
}

// The shade a large knob throws right at its foot; the soft cast shadow rotates with the knob
// and is an image of its own.
void KnobFoot(cairo_t* cr, double cx, double cy, double radius)
{
  // Two blurred discs, both a little larger than the knob so their edges show around it: a wide
  // soft one 1.2 down and a tight, darker one 0.4 down.
  PaintBlurred(cr, Circle(cx, cy + 1.2, radius + 0.6), 2.2, WithAlpha(pal::kShadow, 0.45));
  PaintBlurred(cr, Circle(cx, cy + 0.4, radius + 0.2), 0.7, WithAlpha(pal::kShadow, 0.55));
}

// The foot of a small knob or switch, whose image carries no shadow of its own.
void SmallFoot(cairo_t* cr, double cx, double cy, double radius, double strength)
{
  // strength scales both alphas. The centre section passes 1.6 (alpha 0.8) and the side-chain trim
  // passes 1.0 (alpha 0.5).
  PaintBlurred(cr, Circle(cx, cy + 1.6, radius), 1.6, WithAlpha(pal::kShadow, 0.5 * strength));
  PaintBlurred(cr, Circle(cx, cy + 0.5, radius + 0.2), 0.5, WithAlpha(pal::kShadow, 0.5 * strength));
}

// A seat for the editor's small vector knobs: a dark well they are drawn into.
void VectorKnobSeat(cairo_t* cr, const Rect& r, Color rim)
{
  // The well's radius is half the smaller side of the knob's rectangle plus 0.6, so a thin dark
  // ring shows around the knob.
  const double radius = std::min(r.W(), r.H()) / 2.0 + 0.6;
  const double cx = r.Cx(), cy = r.Cy();
  PaintBlurred(cr, Circle(cx, cy + 0.6, radius), 0.3, WithAlpha(pal::kWhite, 0.10));
  CirclePath(cr, cx, cy, radius);
  SetColor(cr, Rgb(20, 21, 24));
  cairo_fill(cr);
  PaintInnerShadow(cr, Circle(cx, cy, radius), 1.0, WithAlpha(pal::kShadow, 0.9), 0.0, 0.8);
  // End stops of the 270-degree sweep.
  for (double a : {double{geometry::kVKnobAngleMin}, double{geometry::kVKnobAngleMax}})
  {
    // End-stop ticks run outward from 0.8 to 2.2 beyond the well, at the two sweep limits.
    const Point p0 = Polar(cx, cy, radius + 0.8, a);
    const Point p1 = Polar(cx, cy, radius + 2.2, a);
    StrokeLine(cr, p0.x, p0.y, p1.x, p1.y, 0.7, rim);
  }
}

// A seat for a vector knob drawn in black on the light panel (the side-chain blend): a shallow
// well like the dark bars' seats, with the knob's track engraved along its whole sweep where the
// value arc runs, so that the knob reads as a dial at its minimum too, where the arc is empty and
// only the pointer shows.
void LightKnobSeat(cairo_t* cr, const Rect& r)
{
  const double side = std::min(r.W(), r.H());
  const double radius = side / 2.0 + 0.6;
  const double cx = r.Cx(), cy = r.Cy();
  // Same scheme as the dark seat: a lit lip 0.6 lower, then a faint groove-coloured fill, then a
  // soft inner shadow.
  PaintBlurred(cr, Circle(cx, cy + 0.6, radius), 0.3, WithAlpha(pal::kPanelBevel, 0.9));
  CirclePath(cr, cx, cy, radius);
  SetColor(cr, WithAlpha(pal::kPanelGroove, 0.35));
  cairo_fill(cr);
  PaintInnerShadow(cr, Circle(cx, cy, radius), 0.8, WithAlpha(pal::kShadow, 0.45), 0.0, 0.6);
  const double track = geometry::kVKnobTrackWidth;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, track);
  SetColor(cr, WithAlpha(pal::kPanelTick, 0.3));
  cairo_new_path(cr);
  // The track's radius keeps its outer edge on the circle inscribed in r, half the smaller side,
  // so the whole track width lies inside the knob's area.
  cairo_arc(cr, cx, cy, side / 2.0 - track / 2.0, (geometry::kVKnobAngleMin - 90.0) * kPi / 180.0,
            (geometry::kVKnobAngleMax - 90.0) * kPi / 180.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawChassis(cairo_t* cr)
{
  using layout::kEditorHeight;
  using layout::kEditorWidth;
  // Light front panel.
  cairo_rectangle(cr, 0, 0, kEditorWidth, kEditorHeight);
  // The rectangle covers the whole editor, but the gradient's ends are set at the two bar edges.
  // The bars painted later cover everything outside that band.
  SetVerticalGradient(cr, layout::kTopBarBottom, layout::kBottomBarTop, pal::kPanelTop, pal::kPanelBottom);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_rectangle(cr, 0, layout::kTopBarBottom, kEditorWidth, layout::kBottomBarTop - layout::kTopBarBottom);
  // The texture and the glow are clipped to the band between the bars, so neither reaches the
  // bars' area.
  cairo_clip(cr);
  PaintBrushedTexture(cr, 0, 0, kEditorWidth, kEditorHeight, 0.075, 7);
  // A soft light falling from the top centre.
  cairo_pattern_t* glow = cairo_pattern_create_radial(449.5, -60, 40, 449.5, -60, 620);
  // The glow fades from 20% white at radius 40 to clear at radius 620, around a centre 60 above
  // the top edge, so it thins out down the panel.
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 0.20);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  cairo_restore(cr);

  // Top and bottom bars, dark, casting a little shade onto the panel.
  PaintBlurred(cr, RoundBox(-10, -10, kEditorWidth + 20, layout::kTopBarBottom + 10, 0), 1.6,
               WithAlpha(pal::kShadow, 0.45), 0, 1.0);
  // Like the top bar's shade, the box reaches 10 beyond each side edge, so the blur's rounded ends
  // fall off the surface.
  PaintBlurred(cr, RoundBox(-10, layout::kBottomBarTop, kEditorWidth + 20, 40, 0), 1.2,
               WithAlpha(pal::kShadow, 0.25), 0, -0.6);
  // One pass per bar: the top bar from 0 to kTopBarBottom, the bottom bar from kBottomBarTop to
  // the editor's height.
  for (const auto& [y0, y1] : {std::pair{0.0, layout::kTopBarBottom}, std::pair{layout::kBottomBarTop, kEditorHeight}})
  {
    cairo_rectangle(cr, 0, y0, kEditorWidth, y1 - y0);
    SetVerticalGradient(cr, y0, y1, pal::kBarTop, pal::kBarBottom);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, y0, kEditorWidth, y1 - y0);
    cairo_clip(cr);
    // The last argument differs per bar: 11 for the top bar, and 11 plus the truncated top edge
    // for the bottom bar.
    PaintBrushedTexture(cr, 0, y0, kEditorWidth, y1 - y0, 0.05, 11 + static_cast<unsigned>(y0));
    cairo_restore(cr);
    // A 0.5-wide line centred 0.25 inside the edge covers exactly the first half unit, so the
    // highlight stays inside the bar. The dark line mirrors this at the lower edge.
    StrokeLine(cr, 0, y0 + 0.25, kEditorWidth, y0 + 0.25, 0.5, WithAlpha(pal::kWhite, 0.09));
    StrokeLine(cr, 0, y1 - 0.25, kEditorWidth, y1 - 0.25, 0.5, WithAlpha(pal::kShadow, 0.6));
  }
  // The panel's edge under the top bar and above the bottom bar.
  StrokeLine(cr, 0, layout::kTopBarBottom + 0.25, kEditorWidth, layout::kTopBarBottom + 0.25, 0.5,
             WithAlpha(pal::kWhite, 0.55));
  StrokeLine(cr, 0, layout::kBottomBarTop - 0.25, kEditorWidth, layout::kBottomBarTop - 0.25, 0.5,
             WithAlpha(pal::kPanelGroove, 0.8));
}

void DrawCentreModule(cairo_t* cr)
{
  const Rect m = layout::kCentreModule;
  const ShapeFn shape = RoundBox(m, 7.0);
  // Set into the panel: a lit lip below, a dark rim above.
  PaintBlurred(cr, RoundBox(m.l - 0.5, m.t + 0.5, m.W() + 1.0, m.H() + 0.5, 7.5), 0.5, WithAlpha(pal::kWhite, 0.8));
  PaintBlurred(cr, RoundBox(m.l - 0.5, m.t - 0.6, m.W() + 1.0, m.H(), 7.5), 0.6, WithAlpha(pal::kPanelGroove, 0.9));
  shape(cr);
  SetVerticalGradient(cr, m.t, m.b, pal::kModuleTop, pal::kModuleBottom);
  cairo_fill(cr);
  cairo_save(cr);
  shape(cr);
  cairo_clip(cr);
  // Clipped to the module's rounded shape, so the texture can't spill onto the panel around it.
  PaintBrushedTexture(cr, m.l, m.t, m.W(), m.H(), 0.03, 23);
  cairo_restore(cr);
  PaintInnerShadow(cr, shape, 2.5, WithAlpha(pal::kShadow, 0.8), 0.0, 1.8);
  // One screw 8 in from each corner, each with its own slot angle.
  Screw(cr, m.l + 8.0, m.t + 8.0, 20.0);
  Screw(cr, m.r - 8.0, m.t + 8.0, 65.0);
  Screw(cr, m.l + 8.0, m.b - 8.0, 40.0);
  Screw(cr, m.r - 8.0, m.b - 8.0, 10.0);
}

void DrawStripTitle(cairo_t* cr, const Styles& s, double cx, double cy, const std::string& title,
                    const std::string& subtitle)
{
  const double w = 44.0, h = 12.5;
  // A pill 44 wide and 12.5 high with corner radius h/2 = 6.25, its top 9 above cy. The title is
  // centred in it at cy - 2.75 and the subtitle sits below at cy + 9.5.
  const ShapeFn badge = RoundBox(cx - w / 2.0, cy - 9.0, w, h, h / 2.0);
  PaintBlurred(cr, RoundBox(cx - w / 2.0, cy - 9.0 + 0.6, w, h, h / 2.0), 0.4, WithAlpha(pal::kWhite, 0.8));
  badge(cr);
  SetVerticalGradient(cr, cy - 9.0, cy - 9.0 + h, Rgb(46, 49, 54), Rgb(30, 32, 36));
  cairo_fill(cr);
  PaintInnerShadow(cr, badge, 0.8, WithAlpha(pal::kShadow, 0.7), 0, 0.6);
  // Half the tracking is added to centred text. TextWidth counts one tracking more than the
  // letters span, as the maker width in DrawCentre shows, and this shift puts the visible letters
  // back on cx.
  DrawText(cr, s.stripTitle, title, cx + s.stripTitle.tracking / 2.0, cy - 9.0 + h / 2.0, Align::Centre);
  DrawText(cr, s.stripSubtitle, subtitle, cx + s.stripSubtitle.tracking / 2.0, cy + 9.5, Align::Centre);
}

// Values in field order: rIn, minor, medium and major lengths, labelGap, lineWidth, arc.
constexpr ScaleGeometry kLargeKnobScale{41.2, 2.6, 3.6, 5.0, 4.4, 0.75, true};
// Trims get no arc and no numbers, so their labelGap is never read.
constexpr ScaleGeometry kTrimScale{11.6, 1.5, 2.0, 2.6, 0.0, 0.65, false};
constexpr double kLargeKnobRadius = 37.0;  // the face's skirt, as drawn in the face image
constexpr double kTrimRadius = 9.0;

void DrawLargeKnob(cairo_t* cr, const Styles& s, const Rect& face, const std::string& name,
                   const std::vector<ScaleMark>& marks)
{
  const double cx = face.Cx(), cy = face.Cy();
  DrawScale(cr, cx, cy, marks, kLargeKnobScale, pal::kPanelTick, &s.scaleNumber);
  // The name sits 56 above the centre, clear of the scale. Major ticks end at radius 46.2 and the
  // numbers lie just outside them.
  DrawText(cr, s.knobName, name, cx + s.knobName.tracking / 2.0, cy - 56.0, Align::Centre);
  KnobFoot(cr, cx, cy, kLargeKnobRadius);
}

void DrawTrim(cairo_t* cr, const Rect& r, const std::vector<ScaleMark>& marks, Color tick, double footStrength)
{
  DrawScale(cr, r.Cx(), r.Cy(), marks, kTrimScale, tick, nullptr);
  SmallFoot(cr, r.Cx(), r.Cy(), kTrimRadius, footStrength);
}

// Legends beside a lever: its upper position, its name (one line, or two split at '\n'),
// its lower position.
void LeverLegend(cairo_t* cr, const TextStyle& name, const TextStyle& mark, const Rect& lever, double x,
                 Align align, const std::string& up, const std::string& title, const std::string& down)
{
  DrawText(cr, mark, up, x, lever.t + 7.0, align);
  // A two-line title is spread by half = 0.62 of the text size. With s.label (size 6.9) the lines
  // sit 4.28 above and below the lever's centre.
  const std::size_t split = title.find('\n');
  if (split == std::string::npos)
    DrawText(cr, name, title, x, lever.Cy(), align);
  else
  {
    const double half = name.size * 0.62;
    DrawText(cr, name, title.substr(0, split), x, lever.Cy() - half, align);
    DrawText(cr, name, title.substr(split + 1), x, lever.Cy() + half, align);
  }
  DrawText(cr, mark, down, x, lever.b - 7.0, align);
}

void LeverFoot(cairo_t* cr, const Rect& lever, double strength)
{
  // strength scales the alpha: 1.0 gives 0.55 for the strip levers and 1.4 gives 0.77 for the
  // centre levers.
  PaintBlurred(cr, Circle(lever.Cx(), lever.Cy() + 1.2, 7.2), 1.4, WithAlpha(pal::kShadow, 0.55 * strength));
}

void DrawStrip(cairo_t* cr, const Styles& s, int strip, const std::string& title, const std::string& subtitle)
{
  const geometry::Strip& g = geometry::kStrips[strip];
  // The right strip is the left one shifted by kRightStripOffset. Every hard-coded x in this
  // function adds dx so that both strips match.
  const double dx = strip * layout::kRightStripOffset;

  DrawStripTitle(cr, s, 157.0 + dx, 97.0, title, subtitle);

  DrawLargeKnob(cr, s, At(g.wet.face), "WET", WetGainScale());
  DrawLargeKnob(cr, s, At(g.dry.face), "DRY", DryGainScale());
  DrawLargeKnob(cr, s, At(g.threshold.face), "THRESHOLD", ThresholdScale());
  DrawLargeKnob(cr, s, At(g.attack.face), "ATTACK", AttackScale());
  DrawLargeKnob(cr, s, At(g.release.face), "RELEASE", ReleaseScale());

  // Levers: gain link below the dry knob, feed-forward / feedback detection below it.
  const Rect gainLink = At(g.gainLinkLever);
  const Rect feedback = At(g.feedbackLever);
  LeverFoot(cr, gainLink, 1.0);
  LeverFoot(cr, feedback, 1.0);
  LeverLegend(cr, s.label, s.mark, gainLink, gainLink.r + 3.5, Align::Left, "ON", "GAIN\nLINK", "OFF");
  LeverLegend(cr, s.label, s.mark, feedback, feedback.r + 3.5, Align::Left, "FF", "FEEDBACK", "FB");

  // The lower row: side chain, bypass, automatic release.
  EngravedLine(cr, 12.0 + dx, 302.0 + dx, 412.0);
  EngravedVLine(cr, 131.5 + dx, 417.0, 471.0);
  EngravedVLine(cr, 196.0 + dx, 417.0, 471.0);

  // Side chain.
  const Rect mode = At(g.sidechainMode);
  const Rect readout = At(g.sidechainReadout);
  const Rect trim = At(g.sidechainTrim);
  const Rect input = At(g.sidechainInput);
  const Rect blend = At(g.sidechainBlend);
  DrawText(cr, s.section, "SIDECHAIN", 52.5 + dx + s.section.tracking / 2.0, 420.0, Align::Centre);
  // A soft pill-shaped shadow 0.8 below the mode selector.
  PaintBlurred(cr, RoundBox(mode.l, mode.t + 0.8, mode.W(), mode.H(), mode.H() / 2.0), 0.9,
               WithAlpha(pal::kShadow, 0.45));
  DrawText(cr, s.mark, "PRE", mode.Cx(), mode.b + 5.2, Align::Centre);
  // The readout's window gets a margin on each side, wider on the side of its first coordinate.
  DarkWindow(cr, Rect{readout.l - 3.0, readout.t - 1.5, readout.r + 2.5, readout.b + 1.5}, 2.0);
  DrawText(cr, s.mark, "Hz", readout.Cx(), readout.b + 5.2, Align::Centre);
  DrawTrim(cr, trim, SidechainScale(), pal::kPanelTick, 1.0);
  DrawText(cr, s.label, "HPF", trim.r + 4.6, trim.Cy(), Align::Left);
  LightField(cr, Rect{input.l - 1.5, input.t + 0.5, input.r + 8.0, input.b - 0.5}, 2.0);
  DownTriangle(cr, input.r + 4.5, input.Cy(), 1.6, pal::kPanelInkSoft);
  DrawText(cr, s.label, "KEY", input.r + 11.0, input.Cy(), Align::Left);
  DrawText(cr, s.label, "SC BLEND", blend.l - 2.5, blend.Cy(), Align::Right);
  // End stops of the blend knob's sweep.
  for (double a : {double{geometry::kVKnobAngleMin}, double{geometry::kVKnobAngleMax}})
  {
    // End stops at radius 8.6 to 10.4 from the blend knob's centre, drawn before its seat.
    const Point p0 = Polar(blend.Cx(), blend.Cy(), 8.6, a);
    const Point p1 = Polar(blend.Cx(), blend.Cy(), 10.4, a);
    StrokeLine(cr, p0.x, p0.y, p1.x, p1.y, 0.7, pal::kPanelTick);
  }
  LightKnobSeat(cr, blend);

  // Bypass.
  const Rect bypass = At(g.bypass);
  // A wide soft shadow under the bypass switch, 1.8 lower than its centre.
  PaintBlurred(cr, Circle(bypass.Cx(), bypass.Cy() + 1.8, 20.5), 2.0, WithAlpha(pal::kShadow, 0.45));
  DrawText(cr, s.label, "BYPASS", bypass.Cx() + s.label.tracking / 2.0, bypass.b + 6.0, Align::Centre);

  // Automatic release with its tempo division.
  const Rect autoRelease = At(g.autoRelease);
  const Rect sync = At(g.syncRelease);
  // The section title is centred over the automatic-release switch and the sync field together.
  DrawText(cr, s.section, "AUTO RELEASE", (autoRelease.l + sync.r) / 2.0 + s.section.tracking / 2.0, 420.0,
           Align::Centre);
  PaintBlurred(cr, RoundBox(autoRelease.l + 3.0, autoRelease.t + 7.0, autoRelease.W() - 6.0, 15.0, 7.5), 1.2,
               WithAlpha(pal::kShadow, 0.4), 0, 1.0);
  DrawText(cr, s.mark, "OFF", autoRelease.l + 9.0, autoRelease.b + 5.2, Align::Centre);
  DrawText(cr, s.mark, "ON", autoRelease.r - 9.0, autoRelease.b + 5.2, Align::Centre);
  LightField(cr, Rect{sync.l + 1.0, sync.t - 1.0, sync.r, sync.b + 1.0}, 2.0);
  DownTriangle(cr, sync.r - 4.5, sync.Cy(), 1.6, pal::kPanelInkSoft);
  DrawText(cr, s.mark, "SYNC", sync.Cx() + 0.5, autoRelease.b + 5.2, Align::Centre);
}

void DrawMeter(cairo_t* cr, const Styles& s, const geometry::Strip& strip, const std::string& channel,
               bool channelLeft)
{
  const Rect m = At(strip.meter);
  const double pivotX = m.l + m.W() * 0.5;
  // MeterPivotY takes the bounds as floats. The red band, the scale and the glow below all turn
  // about this pivot.
  const double pivotY = geometry::MeterPivotY({float(m.l), float(m.t), float(m.r), float(m.b)});
  // Bezel.
  const Rect bezel{m.l - 3.0, m.t - 3.0, m.r + 3.0, m.b + 3.0};
  // The bezel is 3 larger than the face all round: a dark outer body, then a second gradient layer
  // 0.5 inside it with radius 4.5.
  PaintBlurred(cr, RoundBox(bezel, 5.0), 1.2, WithAlpha(pal::kShadow, 0.7), 0, 1.2);
  RoundedRectPath(cr, bezel.l, bezel.t, bezel.W(), bezel.H(), 5.0);
  SetVerticalGradient(cr, bezel.t, bezel.b, Rgb(92, 96, 102), Rgb(38, 40, 44));
  cairo_fill(cr);
  RoundedRectPath(cr, bezel.l + 0.5, bezel.t + 0.5, bezel.W() - 1.0, bezel.H() - 1.0, 4.5);
  SetVerticalGradient(cr, bezel.t, bezel.b, Rgb(66, 69, 74), Rgb(30, 32, 35));
  cairo_fill(cr);
  // Face, exactly the meter's bounds.
  const ShapeFn face = RoundBox(m, 2.0);
  face(cr);
  SetVerticalGradient(cr, m.t, m.b, pal::kMeterFaceTop, pal::kMeterFaceBottom);
  cairo_fill(cr);
  // The glow, red band, scale, legends and sheen are all clipped to the face. The restore before
  // the inner shadow ends that clip.
  cairo_save(cr);
  face(cr);
  cairo_clip(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(pivotX, pivotY, 10, pivotX, pivotY, 90);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.85, 0.6, 0.10);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.85, 0.6, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);

  // Red band over the heavy reductions, 6 to 10 dB.
  const double a6 = NeedleAngle(MeterPosition(6.0));
  const double a10 = NeedleAngle(MeterPosition(10.0));
  // The band is stroked at radius 67.6, just inside the scale's rIn of 69. It spans the needle
  // angles of the 6 and 10 dB positions, so it follows the meter's own mapping.
  cairo_set_line_width(cr, 2.2);
  SetColor(cr, pal::kMeterRed);
  cairo_new_path(cr);
  cairo_arc(cr, pivotX, pivotY, 67.6, (a6 - 90.0) * kPi / 180.0, (a10 - 90.0) * kPi / 180.0);
  cairo_stroke(cr);
  // Passing NeedleAngle makes the ticks use the needle's mapping rather than KnobAngle.
  DrawScale(cr, pivotX, pivotY, ReductionScale(), ScaleGeometry{69.0, 2.2, 3.0, 4.4, 3.0, 0.75, true},
            pal::kMeterInk, &s.meterNumber, NeedleAngle);
  const Rect unit = At(strip.readoutUnit);
  DrawText(cr, s.meterSmall, "dB", unit.Cx() + s.meterSmall.tracking / 2.0, unit.Cy(), Align::Centre);
  // The channel name goes in the lower corner on the outer side: left for strip 0, right for strip
  // 1.
  DrawText(cr, s.meterSmall, channel, channelLeft ? m.l + 5.0 : m.r - 5.0, m.b - 6.0,
           channelLeft ? Align::Left : Align::Right);
  // Glass: a faint sheen over the upper half.
  cairo_rectangle(cr, m.l, m.t, m.W(), m.H() * 0.45);
  // The sheen fades from 6% white to clear over the upper 45% of the face.
  SetVerticalGradient(cr, m.t, m.t + m.H() * 0.45, WithAlpha(pal::kWhite, 0.06), WithAlpha(pal::kWhite, 0.0));
  cairo_fill(cr);
  cairo_restore(cr);
  PaintInnerShadow(cr, face, 2.0, WithAlpha(pal::kShadow, 0.9), 0, 1.4);
}

void DrawCentre(cairo_t* cr, const Styles& s)
{
  const Rect meterLeft = At(geometry::kStrips[0].meter);
  const Rect meterRight = At(geometry::kStrips[1].meter);
  // cx is midway between the outer edges of the two meters, so the centre texts sit between the
  // meters.
  const double cx = (meterLeft.l + meterRight.r) / 2.0;
  // Name and maker.
  DrawText(cr, s.product, "TIDELARK", cx + s.product.tracking / 2.0, 51.0, Align::Centre);
  const Rect maker = At(geometry::kMakerLink);
  // TextWidth includes one trailing tracking, so it is subtracted to get the width of the visible
  // letters.
  const double makerWidth = TextWidth(cr, s.maker, "QUILLMERE") - s.maker.tracking;
  DrawText(cr, s.maker, "QUILLMERE", maker.Cx() + s.maker.tracking / 2.0, maker.Cy(), Align::Centre);
  for (double side : {-1.0, 1.0})
  {
    // One rule on each side: each starts 6 beyond the name's half width and runs 40 outward.
    const double x0 = maker.Cx() + side * (makerWidth / 2.0 + 6.0);
    StrokeLine(cr, x0, maker.Cy(), x0 + side * 40.0, maker.Cy(), 0.5, WithAlpha(pal::kTealBright, 0.55));
  }

  DrawMeter(cr, s, geometry::kStrips[0], "L / M", true);
  DrawMeter(cr, s, geometry::kStrips[1], "R / S", false);
  DrawText(cr, s.darkSmall, "GAIN REDUCTION", cx + s.darkSmall.tracking / 2.0, 180.0, Align::Centre);

  // Channel link and mid/side levers.
  const Rect link = At(geometry::kChannelLinkLever);
  const Rect ms = At(geometry::kMidSideLever);
  LeverFoot(cr, link, 1.4);
  LeverFoot(cr, ms, 1.4);
  // LINK's legends are right-aligned to the left of its lever, and MODE's are left-aligned to its
  // right.
  LeverLegend(cr, s.darkLabel, s.darkMark, link, link.l - 3.5, Align::Right, "OFF", "LINK", "ON");
  LeverLegend(cr, s.darkLabel, s.darkMark, ms, ms.r + 3.5, Align::Left, "M/S", "MODE", "L/R");

  // Saturation trims and their value windows.
  struct
  {
    Rect wet;
    Rect dry;
    Rect values;
    bool left;
  } sats[2];
  // The window rectangle for each strip spans both saturation captions, wet above dry. Only strip
  // 0 is marked as the left one.
  for (int strip = 0; strip < 2; ++strip)
  {
    // The value window holds both captions, wet above dry.
    const geometry::Strip& g = geometry::kStrips[strip];
    const Rect values{g.wetSatCaption.l, g.wetSatCaption.t, g.drySatCaption.r, g.drySatCaption.b};
    sats[strip] = {At(g.wetSat), At(g.drySat), values, strip == 0};
  }
  for (const auto& sat : sats)
  {
    DrawTrim(cr, sat.wet, PercentScale(), pal::kDarkInkSoft, 1.6);
    DrawTrim(cr, sat.dry, PercentScale(), pal::kDarkInkSoft, 1.6);
    DrawText(cr, s.darkLabel, "WET SAT", sat.wet.Cx() + s.darkLabel.tracking / 2.0, sat.wet.t - 10.5, Align::Centre);
    // DRY SAT sits beside the trim, to its right in the left strip and to its left in the right
    // strip. Right-aligned text adds the full tracking so the trailing space doesn't push its
    // letters away from the trim.
    if (sat.left)
      DrawText(cr, s.darkLabel, "DRY SAT", sat.dry.r + 6.5, sat.dry.Cy(), Align::Left);
    else
      DrawText(cr, s.darkLabel, "DRY SAT", sat.dry.l - 6.5 + s.darkLabel.tracking, sat.dry.Cy(), Align::Right);
    const Rect v = sat.values;
    DarkWindow(cr, Rect{v.l - 2.5, v.t - 1.5, v.r + 2.5, v.b + 1.5}, 2.0);
    // The W and D tags go on the window's outer side, 5 beyond its edge.
    const double tagX = sat.left ? v.l - 5.0 : v.r + 5.0;
    DrawText(cr, s.darkMark, "W", tagX, v.t + 5.0, Align::Centre);
    DrawText(cr, s.darkMark, "D", tagX, v.b - 5.0, Align::Centre);
  }

  // Clip, power, tone.
  const Rect clip = At(geometry::kClip), temph = At(geometry::kTemph), power = At(geometry::kPower);
  DrawTrim(cr, clip, PercentScale(), pal::kDarkInkSoft, 1.6);
  DrawTrim(cr, temph, PercentScale(), pal::kDarkInkSoft, 1.6);
  // One shared baseline for the three legends, whatever the controls' own heights.
  const double legendY = 367.0;
  DrawText(cr, s.darkLabel, "CLIP", clip.Cx() + s.darkLabel.tracking / 2.0, legendY, Align::Centre);
  DrawText(cr, s.darkLabel, "TEMPH", temph.Cx() + s.darkLabel.tracking / 2.0, legendY, Align::Centre);
  DrawText(cr, s.darkLabel, "POWER", power.Cx() + s.darkLabel.tracking / 2.0, legendY, Align::Centre);
  // A large soft shadow, 2.0 below the power control's centre.
  PaintBlurred(cr, Circle(power.Cx(), power.Cy() + 2.0, 23.5), 2.4, WithAlpha(pal::kShadow, 0.7));

  // Delta monitor and oversampling selectors.
  const Rect delta = At(geometry::kDelta), oversampling = At(geometry::kOversampling);
  // A pill-shaped shadow 0.8 below each selector.
  for (const Rect& r : {delta, oversampling})
    PaintBlurred(cr, RoundBox(r.l, r.t + 0.8, r.W(), r.H(), r.H() / 2.0), 0.9, WithAlpha(pal::kShadow, 0.8));
  DrawText(cr, s.darkSmall, "MONITOR", delta.Cx() + s.darkSmall.tracking / 2.0, 434.0, Align::Centre);
  DrawText(cr, s.darkSmall, "OVERSAMPLING", oversampling.Cx() + s.darkSmall.tracking / 2.0, 434.0,
           Align::Centre);
}

void DrawInfoIcon(cairo_t* cr, const TextStyle& style, const Rect& r)
{
  cairo_save(cr);
  cairo_set_line_width(cr, 0.9);
  SetColor(cr, style.color);
  CirclePath(cr, r.Cx(), r.Cy(), 6.0);
  cairo_stroke(cr);
  CirclePath(cr, r.Cx(), r.Cy() - 2.9, 0.75);
  cairo_fill(cr);
  RoundedRectPath(cr, r.Cx() - 0.65, r.Cy() - 1.3, 1.3, 5.0, 0.3);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawScaleResetIcon(cairo_t* cr, const Rect& r)
{
  // A frame with arrows into two corners: back to the original size.
  const double x0 = r.l + 2.0, y0 = r.t + 2.0, x1 = r.r - 2.0, y1 = r.b - 2.0;
  cairo_save(cr);
  cairo_set_line_width(cr, 0.8);
  SetColor(cr, pal::kPanelInkSoft);
  RoundedRectPath(cr, x0, y0, x1 - x0, y1 - y0, 1.2);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0 + 2.2, y1 - 2.2);
  cairo_line_to(cr, x1 - 2.2, y0 + 2.2);
  cairo_stroke(cr);
  cairo_move_to(cr, x1 - 4.6, y0 + 2.2);
  cairo_line_to(cr, x1 - 2.2, y0 + 2.2);
  cairo_line_to(cr, x1 - 2.2, y0 + 4.6);
  cairo_stroke(cr);
  cairo_move_to(cr, x0 + 2.2, y1 - 4.6);
  cairo_line_to(cr, x0 + 2.2, y1 - 2.2);
  cairo_line_to(cr, x0 + 4.6, y1 - 2.2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawTopBar(cairo_t* cr, const Styles& s)
{
  DrawInfoIcon(cr, s.barLabel, At(geometry::kInfoButton));
  DrawText(cr, s.barLink, "COMPARE", 58.0, 13.0, Align::Centre);
  // Comparison slots and preset browser in recessed displays.
  const Rect compare{96.0, 2.5, 246.5, 23.5};
  const Rect browser{250.0, 1.5, 650.0, 24.0};
  // Both displays get the same recess: a faint lit lip 0.6 lower, a dark gradient fill and an
  // inner shadow.
  for (const Rect& r : {compare, browser})
  {
    const ShapeFn shape = RoundBox(r, 3.0);
    PaintBlurred(cr, RoundBox(r.l, r.t + 0.6, r.W(), r.H(), 3.0), 0.3, WithAlpha(pal::kWhite, 0.12));
    shape(cr);
    SetVerticalGradient(cr, r.t, r.b, Rgb(14, 15, 17), Rgb(22, 23, 26));
    cairo_fill(cr);
    PaintInnerShadow(cr, shape, 1.4, WithAlpha(pal::kShadow, 0.9), 0, 1.0);
  }
  // Divider between the two slot frames and the copy arrows, and between the arrows and the
  // preset name.
  StrokeLine(cr, 304.25, 5.0, 304.25, 20.5, 0.5, WithAlpha(pal::kWhite, 0.10));
  StrokeLine(cr, 275.25, 7.0, 275.25, 18.5, 0.5, WithAlpha(pal::kWhite, 0.06));

  // Control link switch and level calibration.
  PaintBlurred(cr, RoundBox(At(geometry::kControlLink), 6.0), 0.9, WithAlpha(pal::kShadow, 0.9), 0, 0.8);
  DrawText(cr, s.barLabel, "LEVEL CAL", At(geometry::kLevelCalCaption).l - 3.0, 13.0, Align::Right);
  VectorKnobSeat(cr, At(geometry::kLevelCalKnob), WithAlpha(pal::kDarkInkSoft, 0.8));
}

void DrawBottomBar(cairo_t* cr, const Styles& s)
{
  const double y = 488.0;
  DrawText(cr, s.barLabel, "INPUT", At(geometry::kInputCaption).l - 3.0, y, Align::Right);
  DrawText(cr, s.barLabel, "OUTPUT", At(geometry::kOutputCaption).l - 3.0, y, Align::Right);
  DrawText(cr, s.barLabel, "NOISE", At(geometry::kNoiseKnob).l - 5.0, y, Align::Right);
  // Each of the three knobs gets the same dark seat with its end-stop ticks.
  for (const Rect& knob : {At(geometry::kInputKnob), At(geometry::kOutputKnob), At(geometry::kNoiseKnob)})
    VectorKnobSeat(cr, knob, WithAlpha(pal::kDarkInkSoft, 0.8));
  const Rect co = At(geometry::kCoDeveloperLink);
  const Rect partner = At(geometry::kPartnerLink);
  DrawText(cr, s.barLink, "DSP CO-DEVELOPMENT \u2197", co.Cx() + s.barLink.tracking / 2.0, co.Cy(), Align::Centre);
  DrawText(cr, s.barLink, "OUR PARTNER \u2197", partner.Cx() + s.barLink.tracking / 2.0, partner.Cy(), Align::Centre);
}
}  // namespace

SurfacePtr DrawBackground(const Font& lato)
{
  // The surface size is the editor's size times kPixelsPerPoint, truncated to whole pixels.
  SurfacePtr surface = NewSurface(static_cast<int>(layout::kEditorWidth * kPixelsPerPoint),
                                  static_cast<int>(layout::kEditorHeight * kPixelsPerPoint));
  ContextPtr context = NewPointContext(surface.get());
  cairo_t* cr = context.get();
  const Styles styles = MakeStyles(lato);

  // Order matters: the chassis fills the whole surface first, and every later step draws on top of
  // it. The centre module comes before the strips and the centre, whose meters and trims sit on or
  // near it.
  DrawChassis(cr);
  DrawTopBar(cr, styles);
  DrawBottomBar(cr, styles);
  DrawScaleResetIcon(cr, At(geometry::kScaleReset));
  DrawCentreModule(cr);
  DrawStrip(cr, styles, 0, "LEFT", "MID");
  DrawStrip(cr, styles, 1, "RIGHT", "SIDE");
  DrawCentre(cr, styles);
  // Flushed so that all drawing reaches the surface before it is handed back.
  cairo_surface_flush(surface.get());
  return surface;
}
}  // namespace artwork
