// tidelark_artwork_preview OUTPUT_DIR ARTWORK_DIR LATO_BOLD_TTF ROBOTO_REGULAR_TTF
// Lays the film strips over the background where the editor places them, with the editor's
// captions, readouts and meter needles, at double resolution, in three states:
// composite-first-frames.png (every strip's first frame, every knob at its minimum),
// composite-defaults.png (the parameters' defaults) and composite-other.png (the other frames,
// knobs at three quarters). For looking at the artwork as the editor will show it.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "resources/artwork/Canvas.h"
#include "resources/artwork/ImageFiles.h"
#include "resources/artwork/Layout.h"
#include "resources/artwork/Scales.h"

namespace
{
using namespace artwork;
using layout::Rect;

// How DrawControl places a control's image.
enum class Kind
{
  Switch,   // a frame per value
  Rotate,   // one image turned by -130 + 260 n about the bounds' centre
  Fixed     // one image as it is
};

// One image placed on the preview; the list Controls() returns is also the painting order.
struct Control
{
  std::string image;
  // The number of frames in the strip; horizontal means the frames lie side by side instead of
  // stacked.
  int frames;
  bool horizontal;
  Rect bounds;  // left and top place the frame; rotating images are centred in the bounds
  Kind kind;
  double defaultValue;  // normalized
};

// The three composites that main writes.
enum class State
{
  FirstFrames,
  Defaults,
  Other
};

// The normalized value that a control shows in the given composite.
double ValueIn(State state, const Control& c)
{
  switch (state)
  {
  case State::FirstFrames: return 0.0;
  case State::Defaults: return c.defaultValue;
  // In Other, a five-frame switch shows 0.75 (frame 3 of 0..4), any other switch shows the
  // opposite of its default (a default of 1.0 gives frame 0), and knobs and fixed images show
  // 0.75.
  case State::Other: return c.kind == Kind::Switch ? (c.frames == 5 ? 0.75 : 1.0 - c.defaultValue) : 0.75;
  }
  // Reached only if state holds a value outside the enum.
  return 0.0;
}

std::vector<Control> Controls()
{
  // Defaults as normalized positions: wet 0 dB on -16..8 is 16/24 ≈ 0.667, and attack 20 ms on
  // 0.2..40 is ≈ 0.497.
  const double wet = LinearPosition(0, -16, 8), attack = LinearPosition(20, 0.2, 40);
  // 320 ms on 50..2000 is ln 6.4 / ln 40 ≈ 0.503.
  const double release = ExponentialPosition(320, 50, 2000);
  std::vector<Control> controls{
      {"Power.png", 2, false, layout::kPower, Kind::Switch, 1.0},
      {"MiniFlipperVertAnim.png", 2, false, layout::kChannelLinkLever, Kind::Switch, 0.0},
      {"MiniFlipperVertAnim.png", 2, false, layout::kMidSideLever, Kind::Switch, 0.0},
  };
  // The strip's controls go in twice: once as they stand, once through Moved(kRightStripOffset)
  // for the right strip.
  for (double dx : {0.0, layout::kRightStripOffset})
  {
    auto at = [dx](const Rect& r) { return r.Moved(dx); };
    const std::vector<Control> strip{
        {"Bypass.png", 2, false, at(layout::kBypass), Kind::Switch, 1.0},
        {"Trim.png", 1, false, at(layout::kSidechainTrim), Kind::Rotate, 0.0},
        {"MiniFlipperVertAnim.png", 2, false, at(layout::kFeedbackLever), Kind::Switch, 1.0},
        {"MiniFlipperVertAnim.png", 2, false, at(layout::kGainLinkLever), Kind::Switch, 1.0},
        {"SCF.png", 2, false, at(layout::kSidechainMode), Kind::Switch, 0.0},
        {"FlipperTwoAnim.png", 2, true, at(layout::kAutoRelease), Kind::Switch, 0.0},
    };
    controls.insert(controls.end(), strip.begin(), strip.end());
  }
  const Rect faces[] = {layout::kWetFace, layout::kDryFace, layout::kThresholdFace, layout::kAttackFace,
                        layout::kReleaseFace};
  const double defaults[] = {wet, 0.0, 0.0, attack, release};
  // Layers in painting order: shadow, knob, then the overlay twice, each over both strips' five
  // faces, so each later layer covers the ones before it.
  for (const char* image : {"NuppiVarjo.png", "Nuppi.png", "NuppiOverlay.png", "NuppiOverlay.png"})
    for (double dx : {0.0, layout::kRightStripOffset})
      for (int k = 0; k < 5; ++k)
      {
        const Rect f = faces[k].Moved(dx);
        const std::string name = image;
        Rect bounds = f;
        // The shadow's bounds are 116 by 114 points and reach 67 points below the face centre but
        // only 47 above, so the shadow turns about a point 10 points below that centre.
        if (name == "NuppiVarjo.png")
          bounds = Rect{f.Cx() - 58, f.Cy() - 47, f.Cx() + 58, f.Cy() + 67};
        else if (name == "NuppiOverlay.png")
          bounds = Rect{f.Cx() - 64, f.Cy() - 64, f.Cx() + 64, f.Cy() + 64};
        // Overlays are Fixed, so they are drawn unrotated with their top-left at the bounds, a
        // 128-point square centred on the face; shadows and knobs turn with the value.
        controls.push_back({name, 1, false, bounds, name == "NuppiOverlay.png" ? Kind::Fixed : Kind::Rotate,
                            defaults[k]});
      }
  for (const Rect& trim : {layout::kLeftWetSat, layout::kLeftDrySat, layout::kClip, layout::kTemph,
                           layout::kRightWetSat, layout::kRightDrySat})
    controls.push_back({"Trim.png", 1, false, trim, Kind::Rotate, 0.0});
  // The oversampling selector has five frames; its default of 0 shows the first.
  controls.push_back({"Oversampling.png", 5, false, layout::kOversampling, Kind::Switch, 0.0});
  controls.push_back({"Delta.png", 2, false, layout::kDelta, Kind::Switch, 0.0});
  controls.push_back({"CTRLLINK.png", 2, false, layout::kControlLink, Kind::Switch, 1.0});
  return controls;
}

void DrawControl(cairo_t* cr, cairo_surface_t* image, const Control& c, double value)
{
  // The image's size in points.
  const double w = cairo_image_surface_get_width(image) / kPixelsPerPoint;
  const double h = cairo_image_surface_get_height(image) / kPixelsPerPoint;
  cairo_save(cr);
  if (c.kind == Kind::Rotate)
  {
    // Rotating images turn about the centre of their bounds.
    cairo_translate(cr, c.bounds.Cx(), c.bounds.Cy());
    cairo_rotate(cr, KnobAngle(value) * std::numbers::pi / 180.0);
    cairo_scale(cr, 1.0 / kPixelsPerPoint, 1.0 / kPixelsPerPoint);
    // After the scale, units are pixels; the image is placed at (-w, -h) there, where w and h are
    // its size in points.
    cairo_set_source_surface(cr, image, -w, -h);
    cairo_paint(cr);
  }
  else
  {
    // A value becomes a frame index by rounding, e.g. 0.75 with 5 frames gives 3, and 0.5 with 2
    // frames gives 1.
    const int frame = static_cast<int>(std::lround(value * (c.frames - 1)));
    // Frames of whole points, as the editor cuts them.
    const double fw = c.horizontal ? std::floor(w / c.frames) : w;
    // E.g. a 101-point-tall strip of two stacked frames gives 50-point frames.
    const double fh = c.horizontal ? h : std::floor(h / c.frames);
    cairo_translate(cr, c.bounds.l, c.bounds.t);
    cairo_rectangle(cr, 0, 0, fw, fh);
    // Clipping to one frame keeps the strip's other frames hidden.
    cairo_clip(cr);
    cairo_scale(cr, 1.0 / kPixelsPerPoint, 1.0 / kPixelsPerPoint);
    // The strip is shifted back by the frame index times the frame size, converted to pixels, so
    // the chosen frame lands in the clip.
    cairo_set_source_surface(cr, image, c.horizontal ? -frame * fw * kPixelsPerPoint : 0.0,
                             c.horizontal ? 0.0 : -frame * fh * kPixelsPerPoint);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

void Needle(cairo_t* cr, const Rect& m, double position)
{
  // The pivot is at the meter's horizontal centre, below its bottom edge by a quarter of its
  // height less 2 points, e.g. 8 points below for a meter 40 points tall.
  const double px = m.l + m.W() * 0.5, py = m.b + (m.b - m.t) * 0.25 - 2.0;
  const double a = NeedleAngle(position);
  cairo_save(cr);
  // Clipping to the meter face hides the part of the needle between the pivot and the face.
  cairo_rectangle(cr, m.l, m.t, m.W(), m.H());
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.5);
  // A long red needle, 0.63 of the meter's width, then a shorter light grey one, 0.45, drawn over
  // it from the same pivot.
  for (const auto& [length, color] : {std::pair{0.63, Rgb(207, 12, 12)}, std::pair{0.45, Rgb(206, 206, 206)}})
  {
    const Point tip = Polar(px, py, m.W() * length, a);
    SetColor(cr, color);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, tip.x, tip.y);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// The editor's own texts, in its text styles.
void DrawEditorTexts(cairo_t* cr, const Font& lato, const Font& roboto, State state)
{
  const Color black = Rgb(0, 0, 0), grey = Rgb(183, 183, 183), dim = Rgb(151, 151, 151);
  // Each text is centred on the centre of its rectangle.
  auto text = [&](const Font& font, double size, Color color, const Rect& r, const std::string& s) {
    DrawText(cr, TextStyle{&font, size, 0.0, color}, s, r.Cx(), r.Cy(), Align::Centre);
  };
  const bool other = state == State::Other;
  const bool first = state == State::FirstFrames;
  for (double dx : {0.0, layout::kRightStripOffset})
  {
    // Per strip, the five knob captions in knob order, matching the values ValueIn gives; in Other
    // every knob is at 0.75, so wet reads -16 + 24 × 0.75 = 2.0 dB and release 50 × 40^0.75 ≈ 796
    // ms.
    const char* values[] = {first ? "-inf dB" : other ? "2.0 dB" : "0.0 dB",
                            other ? "-6.0 dB" : "-inf dB",
                            first ? "0.0 dB" : other ? "-27.0 dB" : "0.0 dB",
                            first ? "0.2 ms" : other ? "30.1 ms" : "20.0 ms",
                            first ? "50 ms" : other ? "796 ms" : "320 ms"};
    // Caption rectangles of the left strip; the right strip uses them through Moved(dx).
    const Rect captions[] = {{61, 135, 105, 150}, {209, 135, 253, 150}, {136, 258, 180, 273},
                             {56, 381, 110, 396}, {209, 381, 253, 396}};
    for (int k = 0; k < 5; ++k)
      text(lato, 14, black, captions[k].Moved(dx), values[k]);
    text(lato, 16, grey, layout::kSidechainReadout.Moved(dx), other ? "302" : "FR");
    // The left strip shows "ext 1" and the right strip "ext 2".
    text(lato, 13, black, layout::kSidechainInput.Moved(dx), dx == 0.0 ? "ext 1" : "ext 2");
    text(lato, 16, black, layout::kSyncRelease.Moved(dx), other ? "1/16" : "BUS");
  }
  const char* sat = other ? "75" : "0";
  // The same value, taken from sat, goes into all four small rectangles.
  for (const Rect& r : {Rect{341, 309, 363, 319}, Rect{341, 320, 363, 330}, Rect{539, 309, 560, 319},
                        Rect{539, 320, 560, 330}})
    text(lato, 12, grey, r, sat);
  text(lato, 12, grey, layout::kClipCaption, other ? "75 %" : "0 %");
  text(lato, 12, grey, layout::kTemphCaption, other ? "75 %" : "0 %");
  // Meter readouts; in Defaults and Other they match the needle positions Compose draws (3.26 and
  // 1.02 dB, then 6 and 0.5 dB).
  text(lato, 16, grey, layout::kReadoutLeft, other ? "-6.00" : "-3.26");
  text(lato, 16, grey, layout::kReadoutRight, other ? "-0.50" : "-1.02");
  text(lato, 12, dim, layout::kLevelCalCaption, "0.0");
  text(lato, 12, dim, layout::kNoiseCaption, "0.30");
  text(lato, 12, dim, layout::kInputCaption, "0.0 dB");
  text(lato, 12, dim, layout::kOutputCaption, "0.0 dB");
  text(roboto, 10, black, layout::kVersion, "v1.3.8 x86-64 AAX");
  // Top bar: slot frames and letters, copy arrows, preset browser.
  for (const Rect& r : {layout::kSlotA, layout::kSlotB})
  {
    cairo_rectangle(cr, r.l, r.t, r.W(), r.H());
    // The same grey as the texts, at alpha 127/255.
    SetColor(cr, Rgb(183, 183, 183, 127 / 255.0));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
  text(lato, 14, grey, layout::kSlotA, "A");
  text(lato, 14, grey, layout::kSlotB, "B");
  text(lato, 14, grey, Rect{131, 3, 184, 22}, "->       <-");
  text(lato, 16, grey, Rect{250, 1, 275, 24}, "<");
  text(lato, 16, grey, Rect{275, 1, 300, 24}, ">");
  text(lato, 16, grey, layout::kPresetName, other ? "LUFS: -18 In -14 Out" : "Choose Preset...");
  const Rect panel = layout::kPresetIconPanel;
  // The dark panel is filled here, and Compose paints the save and trash icons over it afterwards.
  cairo_rectangle(cr, panel.l, panel.t, panel.W(), panel.H());
  SetColor(cr, Rgb(21, 21, 21));
  cairo_fill(cr);
  // Small vector knobs: the frame and the value's arc in their style colours.
  const struct
  {
    Rect r;
    Color color;
    double value;
  } knobs[] = {{layout::kLevelCalKnob, dim, 24.0 / 28.0}, {layout::kNoiseKnob, dim, 0.3},
               {layout::kInputKnob, dim, 0.5},         {layout::kOutputKnob, dim, 0.5},
               {layout::kSidechainBlend, black, 0.0},  {layout::kSidechainBlend.Moved(layout::kRightStripOffset), black, 0.0}};
  for (const auto& k : knobs)
  {
    // The radius sits 2 points inside half of the smaller side.
    const double r = std::min(k.r.W(), k.r.H()) / 2.0 - 2.0;
    // Angle in degrees with 0 up, over a 270-degree sweep; e.g. 0.5 gives 0, and the level knob's
    // 24/28 gives about 96.4. In Other every small knob is at 0.75.
    const double a = -135.0 + 270.0 * (other ? 0.75 : k.value);
    cairo_set_line_width(cr, 2.0);
    SetColor(cr, k.color);
    cairo_new_path(cr);
    // Cairo measures angles from the positive x axis, so 90 is subtracted to turn "0 up" into
    // cairo's frame; the arc grows clockwise from the -135 start to the value.
    cairo_arc(cr, k.r.Cx(), k.r.Cy(), r, (-135.0 - 90.0) * std::numbers::pi / 180.0, (a - 90.0) * std::numbers::pi / 180.0);
    cairo_stroke(cr);
    // The pointer line runs from the centre to the arc's end.
    const Point tip = Polar(k.r.Cx(), k.r.Cy(), r, a);
    cairo_move_to(cr, k.r.Cx(), k.r.Cy());
    cairo_line_to(cr, tip.x, tip.y);
    cairo_stroke(cr);
  }
}

void Compose(const std::string& outPath, const std::string& artDir, const Font& lato, const Font& roboto, State state)
{
  // The composite takes the background's pixel size, so the artwork directory must hold
  // background.jpg.
  SurfacePtr background = ReadJpeg(artDir + "/background.jpg");
  SurfacePtr canvas = NewSurface(cairo_image_surface_get_width(background.get()),
                                 cairo_image_surface_get_height(background.get()));
  ContextPtr context = NewPointContext(canvas.get());
  cairo_t* cr = context.get();
  cairo_save(cr);
  // Scaling by 1/kPixelsPerPoint paints the JPEG one image pixel per canvas pixel; the save and
  // restore keep that scale from later drawing.
  cairo_scale(cr, 1.0 / kPixelsPerPoint, 1.0 / kPixelsPerPoint);
  cairo_set_source_surface(cr, background.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  // Decoded PNGs are cached by file name, so an image used by many controls, such as Trim.png, is
  // read once; a PNG that fails to load throws.
  std::map<std::string, SurfacePtr> images;
  // Controls are painted in list order, so knobs come after their shadows and overlays after the
  // knobs.
  for (const Control& c : Controls())
  {
    auto it = images.find(c.image);
    if (it == images.end())
    {
      SurfacePtr image(cairo_image_surface_create_from_png((artDir + "/" + c.image).c_str()));
      if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot read " + c.image);
      it = images.emplace(c.image, std::move(image)).first;
    }
    DrawControl(cr, it->second.get(), c, ValueIn(state, c));
  }
  // The needles rest at 0 on the first frames and otherwise point at the readouts' values.
  Needle(cr, layout::kMeterLeft, state == State::FirstFrames ? 0.0 : state == State::Defaults ? MeterPosition(3.26) : MeterPosition(6.0));
  Needle(cr, layout::kMeterRight, state == State::FirstFrames ? 0.0 : state == State::Defaults ? MeterPosition(1.02) : MeterPosition(0.5));
  // Texts come after the controls, so the captions lie on top of them.
  DrawEditorTexts(cr, lato, roboto, state);
  // Icons at fixed points on the top bar, painted over the panel DrawEditorTexts filled.
  for (const auto& [name, x] : {std::pair{"Save.png", 605.0}, std::pair{"Trash.png", 627.0}})
  {
    SurfacePtr icon(cairo_image_surface_create_from_png((artDir + "/" + name).c_str()));
    cairo_save(cr);
    cairo_translate(cr, x, 5.0);
    cairo_scale(cr, 1.0 / kPixelsPerPoint, 1.0 / kPixelsPerPoint);
    cairo_set_source_surface(cr, icon.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // Flushing makes all drawing reach the surface before cairo encodes it.
  cairo_surface_flush(canvas.get());
  WritePng(canvas.get(), outPath);
}
}  // namespace

int main(int argc, char** argv)
{
  // Exits with 2 on a wrong argument count and 1 on any exception.
  if (argc != 5)
  {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR ARTWORK_DIR LATO_BOLD_TTF ROBOTO_REGULAR_TTF\n", argv[0]);
    return 2;
  }
  try
  {
    const std::string out = argv[1], art = argv[2];
    const Font lato(argv[3]);
    const Font roboto(argv[4]);
    // Each composite reads the background and images afresh.
    Compose(out + "/composite-first-frames.png", art, lato, roboto, State::FirstFrames);
    Compose(out + "/composite-defaults.png", art, lato, roboto, State::Defaults);
    Compose(out + "/composite-other.png", art, lato, roboto, State::Other);
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "tidelark_artwork_preview: %s\n", e.what());
    return 1;
  }
  return 0;
}
