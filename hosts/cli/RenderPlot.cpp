// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/RenderPlot.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "hosts/cli/PlotFonts.h"
#include "hosts/cli/RenderTimeline.h"

namespace
{
constexpr PlotColour kBackground{1.0, 1.0, 1.0};
constexpr PlotColour kTextColour{0.13, 0.13, 0.13};
constexpr PlotColour kQuietTextColour{0.40, 0.40, 0.40};
constexpr PlotColour kGridColour{0.90, 0.90, 0.90};
constexpr PlotColour kFrameColour{0.55, 0.55, 0.55};

constexpr double kLineWidth = 2.0;
constexpr double kTitleSize = 20.0;
constexpr double kSubtitleSize = 13.0;
constexpr double kLabelSize = 13.0;
constexpr double kTickSize = 12.0;
// The band along the level panel's bottom edge where the windows over 0 dBTP are marked solid.
constexpr double kOverBandHeight = 6.0;
// A window over 0 dBTP is marked at least this wide, so that a single one stays visible in a long render.
constexpr double kMinOverWidth = 2.0;
constexpr double kLegendSwatchWidth = 22.0;
constexpr double kDash[] = {7.0, 5.0};
// At most this many tick values on an axis, so that their labels do not crowd.
constexpr int kMaxTimeTicks = 12;
constexpr int kMaxLevelTicks = 8;
constexpr int kMaxReductionTicks = 6;

// The ends of an axis and the distance between its tick values.
struct AxisRange
{
  double low, high, step;
};

void SetColour(cairo_t* cr, const PlotColour& colour, double alpha = 1.0)
{
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

// The smallest step of 1, 2 or 5 times a power of ten that divides span into at most maxTicks parts.
double NiceStep(double span, int maxTicks)
{
  const double rough = span / maxTicks;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double mantissa : {1.0, 2.0, 5.0, 10.0})
    if (mantissa * power >= rough)
      return mantissa * power;
  return 10.0 * power;
}

// Decimals that tell tick values step apart.
int DecimalsFor(double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))); }

std::string TickText(double value, double step)
{
  char text[32];
  // Rounded to the step's decimals first, so that no "-0" appears.
  const int decimals = DecimalsFor(step);
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0)
    rounded = 0.0;
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

// The level axis: whole ticks around the finite levels of input and output, at most 72 dB deep
// (a quiet start or fade-out would squeeze the music into a few pixels otherwise).
AxisRange LevelRange(const std::vector<TimelineWindow>& windows)
{
  double highest = -HUGE_VAL;
  double lowest = HUGE_VAL;
  for (const TimelineWindow& w : windows)
    for (const double db : {w.inputDb, w.outputDb})
      if (std::isfinite(db))
      {
        highest = std::max(highest, db);
        lowest = std::min(lowest, db);
      }
  if (highest < lowest)
    return {-60.0, 0.0, 10.0};
  constexpr double kDeepest = 72.0;
  constexpr double kShallowest = 12.0;
  lowest = std::max(lowest, highest - kDeepest);
  const double span = std::max(kShallowest, highest - lowest);
  const double step = NiceStep(span, kMaxLevelTicks - 2);
  const double high = std::ceil((highest + 0.5) / step) * step;
  const double low = std::min(std::floor((lowest - 0.5) / step) * step, high - kShallowest);
  return {low, high, step};
}

// The gain-reduction axis: from a little above 0 dB (no reduction) down past the deepest reading.
AxisRange ReductionRange(const std::vector<TimelineWindow>& windows)
{
  double deepest = 0.0;
  for (const TimelineWindow& w : windows)
    deepest = std::min({deepest, w.reductionLeftDb, w.reductionRightDb});
  // At least 1 dB deep, so that a fraction of a dB is seen but not blown up to fill the panel.
  constexpr double kShallowest = 1.0;
  const double span = std::max(kShallowest, -deepest);
  const double step = NiceStep(span, kMaxReductionTicks - 1);
  const double low = std::floor((deepest - 0.05 * span) / step) * step;
  return {std::min(low, -kShallowest), 0.06 * span, step};
}

// The multiples of the step from low to high, counted rather than summed so that no error adds up.
std::vector<double> TickValues(const AxisRange& range)
{
  std::vector<double> values;
  const auto first = static_cast<long>(std::ceil(range.low / range.step - 1e-9));
  const auto last = static_cast<long>(std::floor(range.high / range.step + 1e-9));
  for (long i = first; i <= last; ++i)
    values.push_back(static_cast<double>(i) * range.step);
  return values;
}

double XOf(double seconds, double duration, const PlotRect& panel)
{
  return panel.x + panel.width * seconds / duration;
}

double YOf(double db, const AxisRange& range, const PlotRect& panel)
{
  return panel.y + panel.height * (range.high - db) / (range.high - range.low);
}

// Text with its left end (align 0), middle (0.5) or right end (1) at x, on the baseline y.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double align = 0.0)
{
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - align * extents.x_advance, y);
  cairo_show_text(cr, text.c_str());
}

double TextWidth(cairo_t* cr, const std::string& text)
{
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// The text cut at a character boundary and ended with an ellipsis where it is wider than maxWidth.
std::string FitText(cairo_t* cr, std::string text, double maxWidth)
{
  if (TextWidth(cr, text) <= maxWidth)
    return text;
  const std::string ellipsis = "\u2026";
  while (!text.empty() && TextWidth(cr, text + ellipsis) > maxWidth)
  {
    text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
      text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0)
      text.pop_back();
  }
  return text + ellipsis;
}

// The panel's grid and frame, its value ticks and the axis title along its left side.
void DrawPanelFrame(cairo_t* cr, const PlotFonts& fonts, const PlotRect& panel, const AxisRange& range,
                    const AxisRange& time, const std::string& axisTitle)
{
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kGridColour);
  const std::vector<double> values = TickValues(range);
  for (const double v : values)
  {
    const double y = std::round(YOf(v, range, panel)) + 0.5;
    cairo_move_to(cr, panel.x, y);
    cairo_line_to(cr, panel.x + panel.width, y);
  }
  for (const double t : TickValues(time))
  {
    const double x = std::round(XOf(t, time.high, panel)) + 0.5;
    cairo_move_to(cr, x, panel.y);
    cairo_line_to(cr, x, panel.y + panel.height);
  }
  cairo_stroke(cr);

  fonts.Select(cr, EPlotFontWeight::Regular, kTickSize);
  SetColour(cr, kTextColour);
  for (const double v : values)
    DrawText(cr, TickText(v, range.step), panel.x - 8.0, YOf(v, range, panel) + 4.0, 1.0);

  fonts.Select(cr, EPlotFontWeight::Regular, kLabelSize);
  cairo_save(cr);
  cairo_translate(cr, 26.0, panel.y + panel.height / 2.0);
  cairo_rotate(cr, -std::numbers::pi / 2.0);
  DrawText(cr, FitText(cr, axisTitle, panel.height), 0.0, 0.0, 0.5);
  cairo_restore(cr);
}

void DrawPanelBorder(cairo_t* cr, const PlotRect& panel)
{
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kFrameColour);
  cairo_rectangle(cr, panel.x + 0.5, panel.y + 0.5, panel.width - 1.0, panel.height - 1.0);
  cairo_stroke(cr);
}

// A line through one value per window at the window's end, broken where the value is not finite.
// A dashed line lets the one under it show through where the two coincide (linked strips).
void DrawSeries(cairo_t* cr, const std::vector<TimelineWindow>& windows, double duration, const PlotRect& panel,
                const AxisRange& range, const PlotColour& colour, bool dashed,
                const std::function<double(const TimelineWindow&)>& value)
{
  cairo_save(cr);
  cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
  cairo_clip(cr);
  cairo_set_line_width(cr, kLineWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, dashed ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
  if (dashed)
    cairo_set_dash(cr, kDash, 2, 0.0);
  SetColour(cr, colour);
  // Runs of finite values become lines; a value alone (a render shorter than two windows, or
  // between silences) becomes a dot, which a line through one point would not show.
  std::vector<std::pair<double, double>> dots;
  size_t runLength = 0;
  double lastX = 0.0, lastY = 0.0;
  auto endRun = [&] {
    if (runLength == 1)
      dots.emplace_back(lastX, lastY);
    runLength = 0;
  };
  for (const TimelineWindow& w : windows)
  {
    const double db = value(w);
    if (!std::isfinite(db))
    {
      endRun();
      continue;
    }
    lastX = XOf(w.endSeconds, duration, panel);
    lastY = YOf(db, range, panel);
    if (runLength++ > 0)
      cairo_line_to(cr, lastX, lastY);
    else
      cairo_move_to(cr, lastX, lastY);
  }
  endRun();
  cairo_stroke(cr);
  for (const auto& [x, y] : dots)
  {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, kLineWidth, 0.0, 2.0 * std::numbers::pi);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

// Every run of windows whose output went above 0 dBTP: shaded over the level panel, solid in a
// band along its bottom edge.
void DrawOvers(cairo_t* cr, const std::vector<TimelineWindow>& windows, double duration, const PlotRect& panel)
{
  double runStart = -1.0;
  double previousEnd = 0.0;
  auto mark = [&](double from, double to) {
    double left = XOf(from, duration, panel);
    double right = XOf(to, duration, panel);
    if (right - left < kMinOverWidth)
    {
      const double middle = (left + right) / 2.0;
      left = middle - kMinOverWidth / 2.0;
      right = middle + kMinOverWidth / 2.0;
    }
    SetColour(cr, kPlotOverColour, 0.15);
    cairo_rectangle(cr, left, panel.y, right - left, panel.height - kOverBandHeight);
    cairo_fill(cr);
    SetColour(cr, kPlotOverColour);
    cairo_rectangle(cr, left, panel.y + panel.height - kOverBandHeight, right - left, kOverBandHeight);
    cairo_fill(cr);
  };
  for (const TimelineWindow& w : windows)
  {
    if (w.outputOverZeroDbtp && runStart < 0.0)
      runStart = previousEnd;
    if (!w.outputOverZeroDbtp && runStart >= 0.0)
    {
      mark(runStart, previousEnd);
      runStart = -1.0;
    }
    previousEnd = w.endSeconds;
  }
  if (runStart >= 0.0)
    mark(runStart, previousEnd);
}

// The time ticks under the lower panel and the axis title under them.
void DrawTimeAxis(cairo_t* cr, const PlotFonts& fonts, const AxisRange& time)
{
  const PlotRect& panel = kPlotReductionPanel;
  fonts.Select(cr, EPlotFontWeight::Regular, kTickSize);
  SetColour(cr, kTextColour);
  for (const double t : TickValues(time))
    DrawText(cr, TickText(t, time.step), XOf(t, time.high, panel), panel.y + panel.height + 18.0, 0.5);
  fonts.Select(cr, EPlotFontWeight::Regular, kLabelSize);
  DrawText(cr, "Time (s)", panel.x + panel.width / 2.0, panel.y + panel.height + 44.0, 0.5);
}

// What stands before a legend's text: the line as drawn in the panel, a filled square for a
// mark, or nothing for a note.
enum class ESwatch
{
  Line,
  DashedLine,
  Block,
  None,
};

struct LegendEntry
{
  std::string text;
  PlotColour colour;
  ESwatch swatch;
};

// The panel's name at its top left and its legend at its top right, above the panel.
void DrawPanelHeader(cairo_t* cr, const PlotFonts& fonts, const PlotRect& panel, const std::string& name,
                     const std::vector<LegendEntry>& legend)
{
  const double baseline = panel.y - 10.0;
  fonts.Select(cr, EPlotFontWeight::Bold, kLabelSize);
  SetColour(cr, kTextColour);
  DrawText(cr, name, panel.x, baseline);

  fonts.Select(cr, EPlotFontWeight::Regular, kLabelSize);
  constexpr double kSwatchGap = 6.0;
  constexpr double kEntryGap = 22.0;
  double width = 0.0;
  for (const LegendEntry& entry : legend)
    width += (entry.swatch == ESwatch::None ? 0.0 : kLegendSwatchWidth + kSwatchGap) + TextWidth(cr, entry.text) +
             kEntryGap;
  double x = panel.x + panel.width - (width - kEntryGap);
  for (const LegendEntry& entry : legend)
  {
    SetColour(cr, entry.colour);
    if (entry.swatch == ESwatch::Block)
    {
      cairo_rectangle(cr, x + kLegendSwatchWidth / 2.0 - 5.0, baseline - 9.0, 10.0, 10.0);
      cairo_fill(cr);
    }
    else if (entry.swatch != ESwatch::None)
    {
      cairo_set_line_width(cr, kLineWidth + 1.0);
      cairo_set_dash(cr, kDash, entry.swatch == ESwatch::DashedLine ? 2 : 0, 0.0);
      cairo_move_to(cr, x, baseline - 4.0);
      cairo_line_to(cr, x + kLegendSwatchWidth, baseline - 4.0);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0.0);
    }
    if (entry.swatch != ESwatch::None)
      x += kLegendSwatchWidth + kSwatchGap;
    SetColour(cr, entry.swatch == ESwatch::None ? entry.colour : kTextColour);
    DrawText(cr, entry.text, x, baseline);
    x += TextWidth(cr, entry.text) + kEntryGap;
  }
}

void DrawTitles(cairo_t* cr, const PlotFonts& fonts, const PlotTitles& titles)
{
  const double maxWidth = kPlotWidth - 2.0 * kPlotLevelPanel.x;
  fonts.Select(cr, EPlotFontWeight::Bold, kTitleSize);
  SetColour(cr, kTextColour);
  DrawText(cr, FitText(cr, "Tidelark \u2014 " + titles.settings, maxWidth), kPlotWidth / 2.0, 32.0, 0.5);
  fonts.Select(cr, EPlotFontWeight::Regular, kSubtitleSize);
  SetColour(cr, kQuietTextColour);
  DrawText(cr, FitText(cr, titles.source, maxWidth), kPlotWidth / 2.0, 54.0, 0.5);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Draw(cairo_t* cr, const RenderTimeline& timeline, const PlotTitles& titles)
{
  const PlotFonts fonts;
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey antialiasing without hinting: the same pixels whatever the machine's font settings.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  SetColour(cr, kBackground);
  cairo_paint(cr);

  const std::vector<TimelineWindow>& windows = timeline.Windows();
  const double duration = timeline.DurationSeconds() > 0.0 ? timeline.DurationSeconds() : 1.0;
  const double timeStep = NiceStep(duration, kMaxTimeTicks);
  const AxisRange time{0.0, duration, timeStep};
  const AxisRange level = LevelRange(windows);
  const AxisRange reduction = ReductionRange(windows);
  const bool loudness = timeline.Level() == ETimelineLevel::ShortTermLoudness;

  DrawTitles(cr, fonts, titles);

  const PlotRect& top = kPlotLevelPanel;
  DrawPanelFrame(cr, fonts, top, level, time, loudness ? "Short-term loudness (LUFS)" : "Sample peak per 100 ms (dBFS)");
  DrawOvers(cr, windows, duration, top);
  DrawSeries(cr, windows, duration, top, level, kPlotInputColour, false, [](const TimelineWindow& w) { return w.inputDb; });
  DrawSeries(cr, windows, duration, top, level, kPlotOutputColour, false, [](const TimelineWindow& w) { return w.outputDb; });
  DrawPanelBorder(cr, top);
  std::vector<LegendEntry> levelLegend = {{"Input", kPlotInputColour, ESwatch::Line},
                                             {"Output", kPlotOutputColour, ESwatch::Line}};
  if (timeline.MeasuresTruePeak())
    levelLegend.push_back({"true peak > 0 dBTP", kPlotOverColour, ESwatch::Block});
  else
    levelLegend.push_back({"true peak not measured at " + std::to_string(timeline.SampleRateHz()) + " Hz",
                           kQuietTextColour, ESwatch::None});
  DrawPanelHeader(cr, fonts, top, "Level", levelLegend);

  const PlotRect& bottom = kPlotReductionPanel;
  DrawPanelFrame(cr, fonts, bottom, reduction, time, "Gain reduction (dB)");
  DrawSeries(cr, windows, duration, bottom, reduction, kPlotLeftStripColour, false,
             [](const TimelineWindow& w) { return w.reductionLeftDb; });
  DrawSeries(cr, windows, duration, bottom, reduction, kPlotRightStripColour, true,
             [](const TimelineWindow& w) { return w.reductionRightDb; });
  DrawPanelBorder(cr, bottom);
  DrawPanelHeader(cr, fonts, bottom, "Gain reduction (deepest per 100 ms)",
                  {{"Left strip", kPlotLeftStripColour, ESwatch::Line}, {"Right strip", kPlotRightStripColour, ESwatch::DashedLine}});

  DrawTimeAxis(cr, fonts, time);
}
} // namespace

bool DrawRenderPlot(const RenderTimeline& timeline, const PlotTitles& titles, std::string& png, std::string& error)
{
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
    cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotWidth, kPlotHeight), cairo_surface_destroy);
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  Draw(cr.get(), timeline, titles);
  cairo_surface_flush(surface.get());
  cairo_status_t status = cairo_status(cr.get());
  png.clear();
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png);
  if (status != CAIRO_STATUS_SUCCESS)
  {
    error = std::string("cannot draw the plot: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}
