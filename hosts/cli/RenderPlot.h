// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a render (tidelark render --plot), drawn with cairo as a PNG: two panels over
// one time axis in seconds. The upper one shows the level of input and output (the timeline's
// short-term loudness, or its sample peak where loudness is not measured) and marks where the
// output's true peak went above 0 dBTP; the lower one shows the deepest gain reduction each
// strip's meter showed. The same timeline and titles always give the same bytes.

#include <string>

class RenderTimeline;

// What the picture's title and subtitle say: the settings the instance was given, and the input.
struct PlotTitles
{
  std::string settings;  // e.g. preset "LUFS: -18 In -14 Out", or default settings
  std::string source;    // e.g. demo, 48000 Hz, stereo, 8.000 s
};

struct PlotColour
{
  double red, green, blue;
};

struct PlotRect
{
  double x, y, width, height;
};

constexpr int kPlotWidth = 1200;
constexpr int kPlotHeight = 700;
// Where the panels are, in pixels from the top left corner.
constexpr PlotRect kPlotLevelPanel{84.0, 96.0, 1088.0, 280.0};
constexpr PlotRect kPlotReductionPanel{84.0, 424.0, 1088.0, 190.0};
// The colours of the lines and marks.
constexpr PlotColour kPlotInputColour{0.93, 0.55, 0.13};
constexpr PlotColour kPlotOutputColour{0.12, 0.40, 0.75};
constexpr PlotColour kPlotLeftStripColour{0.15, 0.60, 0.35};
constexpr PlotColour kPlotRightStripColour{0.58, 0.30, 0.70};
constexpr PlotColour kPlotOverColour{0.84, 0.15, 0.16};

// The picture of the finished timeline as PNG bytes; false, with the reason in error, when
// cairo cannot draw or encode it.
bool DrawRenderPlot(const RenderTimeline& timeline, const PlotTitles& titles, std::string& png, std::string& error);
