// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render --plot and the true peak in its summary: the picture shows the levels and the
// gain reduction in their panels and marks the output's overs of 0 dBTP; the summary reports
// true peaks between the samples.

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>

#include "CliRunner.h"
#include "StateBytes.h"
#include "TestAudio.h"
#include "hosts/cli/AudioBuffer.h"
#include "hosts/cli/RenderPlot.h"
#include "hosts/cli/RenderTimeline.h"

namespace
{
// A sine at a quarter of the sample rate with its samples at 45 degrees from its crests: every
// sample is at amplitude / sqrt(2), the waveform between them reaches amplitude, 3 dB higher.
double QuarterRateSine(double amplitude, size_t i)
{
  return amplitude * std::sin(std::numbers::pi / 2.0 * static_cast<double>(i) + std::numbers::pi / 4.0);
}

TestAudio InterSamplePeaks(double seconds, double amplitude)
{
  TestAudio audio;
  audio.channels.assign(2, std::vector<double>(static_cast<size_t>(seconds * audio.sampleRateHz)));
  for (auto& channel : audio.channels)
    for (size_t i = 0; i < channel.size(); ++i)
      channel[i] = QuarterRateSine(amplitude, i);
  return audio;
}

// The input and output figures of the summary line that starts with label.
std::pair<double, double> SummaryFigures(const std::string& out, const std::string& label)
{
  const size_t at = out.find("  " + label);
  if (at == std::string::npos)
    return {NAN, NAN};
  const std::string line = out.substr(at + 2 + label.size(), out.find('\n', at) - at - 2 - label.size());
  char in[32] = "", outText[32] = "";
  if (std::sscanf(line.c_str(), "%31s %31s", in, outText) != 2)
    return {NAN, NAN};
  return {std::strtod(in, nullptr), std::strtod(outText, nullptr)};
}

// A PNG read back through cairo, its pixels counted by colour within panels.
class Picture
{
public:
  explicit Picture(const std::string& path) : mSurface(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Picture() { cairo_surface_destroy(mSurface); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Valid() const { return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(mSurface); }
  int Height() const { return cairo_image_surface_get_height(mSurface); }

  // Pixels inside rect within a small distance of colour (antialiased edges fall outside it).
  int Count(const PlotRect& rect, const PlotColour& colour) const
  {
    cairo_surface_flush(mSurface);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    int count = 0;
    for (auto y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y)
      for (auto x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x)
      {
        uint32_t pixel = 0;
        std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
        const double r = ((pixel >> 16) & 0xff) / 255.0;
        const double g = ((pixel >> 8) & 0xff) / 255.0;
        const double b = (pixel & 0xff) / 255.0;
        if (std::fabs(r - colour.red) < 0.04 && std::fabs(g - colour.green) < 0.04 && std::fabs(b - colour.blue) < 0.04)
          ++count;
      }
    return count;
  }

private:
  cairo_surface_t* mSurface;
};
} // namespace

// The demo through a preset that compresses it: the level lines in the upper panel, the strips'
// gain-reduction lines in the lower one, each colour only where it belongs; the same render
// draws the same bytes, and the plot is written beside OUT only.
TEST(RenderPlot, ShowsLevelsAndGainReductionInTheirPanels)
{
  const CliRunner cli;
  const std::vector<std::string> args = {"render", "--demo", "--preset", "LUFS: -18 In -14 Out", "--plot", "plot.png",
                                         "out.wav"};
  const CliResult r = cli.Run(args);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(cli.Files(), (std::vector<std::string>{"out.wav", "plot.png"}));
  const Picture picture(cli.Path("plot.png"));
  ASSERT_TRUE(picture.Valid());
  EXPECT_EQ(picture.Width(), kPlotWidth);
  EXPECT_EQ(picture.Height(), kPlotHeight);

  struct Line
  {
    const char* what;
    PlotColour colour;
    const PlotRect& panel;
    const PlotRect& otherPanel;
  };
  const Line lines[] = {
    {"input", kPlotInputColour, kPlotLevelPanel, kPlotReductionPanel},
    {"output", kPlotOutputColour, kPlotLevelPanel, kPlotReductionPanel},
    {"left strip", kPlotLeftStripColour, kPlotReductionPanel, kPlotLevelPanel},
    {"right strip", kPlotRightStripColour, kPlotReductionPanel, kPlotLevelPanel},
  };
  for (const Line& line : lines)
  {
    SCOPED_TRACE(line.what);
    // A line across the 8 s panel is over a thousand pixels long; where the strips' lines
    // coincide, the left one shows only between the right one's dashes.
    EXPECT_GT(picture.Count(line.panel, line.colour), 250);
    EXPECT_EQ(picture.Count(line.otherPanel, line.colour), 0);
  }

  const auto first = ReadBytes(cli.Path("plot.png"));
  ASSERT_EQ(cli.Run(args).exitStatus, 0);
  EXPECT_EQ(ReadBytes(cli.Path("plot.png")), first);
}

// Inter-sample overs are what the true peak shows and the sample peak misses: bypassed, a
// quarter-rate sine whose samples stay below full scale is reported above its sample peak and
// marked over 0 dBTP in the plot; silence has no true peak and no mark.
TEST(RenderPlot, TruePeakIsReportedAndOversOfZeroDbtpAreMarked)
{
  struct Case
  {
    const char* what;
    double amplitude;
    double truePeakAboveSamplePeakDb;  // at least; NAN for silence
    bool marked;
  };
  const Case cases[] = {
    {"inter-sample overs", 1.35, 2.5, true},
    {"under full scale between the samples", 0.9, 2.5, false},
    {"silence", 0.0, NAN, false},
  };
  // The band along the level panel's bottom edge where the marks are solid.
  const PlotRect band{kPlotLevelPanel.x + 2.0, kPlotLevelPanel.y + kPlotLevelPanel.height - 5.0,
                      kPlotLevelPanel.width - 4.0, 3.0};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), InterSamplePeaks(1.0, c.amplitude), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const CliResult r = cli.Run({"render", "--set", "Power=0", "--plot", "plot.png", "in.wav", "out.wav"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto [inPeak, outPeak] = SummaryFigures(r.out, "peak (dBFS)");
    const auto [inTruePeak, outTruePeak] = SummaryFigures(r.out, "true peak (dBTP)");
    if (std::isnan(c.truePeakAboveSamplePeakDb))
    {
      EXPECT_NE(r.out.find("true peak (dBTP)            -inf     -inf\n"), std::string::npos) << r.out;
    }
    else
    {
      EXPECT_GT(inTruePeak, inPeak + c.truePeakAboveSamplePeakDb) << r.out;
      EXPECT_GT(outTruePeak, outPeak + c.truePeakAboveSamplePeakDb) << r.out;
      EXPECT_LT(outPeak, 0.0) << r.out;
      EXPECT_EQ(outTruePeak > 0.0, c.marked) << r.out;
    }
    const Picture picture(cli.Path("plot.png"));
    ASSERT_TRUE(picture.Valid());
    const int marked = picture.Count(band, kPlotOverColour);
    if (c.marked)
      EXPECT_GT(marked, static_cast<int>(0.9 * band.width * band.height));
    else
      EXPECT_EQ(marked, 0);
  }
}

// The timeline cuts the stream into 100 ms windows whatever the chunks and blocks: overs are
// found in the windows where they are, also when a window spans two chunks, and a window in
// which no block ended keeps the reading before it.
TEST(RenderPlot, TimelineFindsOversAndReadingsInTheirWindows)
{
  constexpr int kRateHz = 48000;
  constexpr size_t kWindow = kRateHz / 10;
  RenderTimeline timeline(2, kRateHz);
  // 1 s, of which frames 2.5 to 2.7 windows in are hot in the output; odd chunks, so that
  // windows span chunk boundaries.
  const size_t total = kRateHz;
  const size_t hotFrom = 5 * kWindow / 2;
  const size_t hotTo = 27 * kWindow / 10;
  constexpr size_t kChunk = 3001;
  AudioChunk in(2, kChunk);
  AudioChunk out(2, kChunk);
  for (size_t start = 0; start < total; start += kChunk)
  {
    const size_t n = std::min(kChunk, total - start);
    for (size_t ch = 0; ch < 2; ++ch)
      for (size_t i = 0; i < n; ++i)
      {
        const size_t frame = start + i;
        in.channels[ch][i] = QuarterRateSine(0.5, frame);
        out.channels[ch][i] = QuarterRateSine(frame >= hotFrom && frame < hotTo ? 1.35 : 0.5, frame);
      }
    in.nFrames = out.nFrames = n;
    timeline.AddAudio(in, out);
  }
  // Blocks of 0.25 s: readings in windows 2, 4, 7 and 9 only.
  timeline.AddMeterReading(kRateHz / 4, -1.0, -2.0);
  timeline.AddMeterReading(kRateHz / 2, -3.0, -4.0);
  timeline.AddMeterReading(3 * kRateHz / 4, -5.0, -6.0);
  timeline.AddMeterReading(kRateHz, -7.0, -8.0);
  timeline.Finish();

  const auto& windows = timeline.Windows();
  ASSERT_EQ(windows.size(), 10u);
  const double expectedLeft[] = {0.0, 0.0, -1.0, -1.0, -3.0, -3.0, -3.0, -5.0, -5.0, -7.0};
  const double expectedRight[] = {0.0, 0.0, -2.0, -2.0, -4.0, -4.0, -4.0, -6.0, -6.0, -8.0};
  for (size_t w = 0; w < windows.size(); ++w)
  {
    SCOPED_TRACE(w);
    EXPECT_EQ(windows[w].outputOverZeroDbtp, w == 2) << "the hot frames are in window 2 only";
    EXPECT_EQ(windows[w].reductionLeftDb, expectedLeft[w]);
    EXPECT_EQ(windows[w].reductionRightDb, expectedRight[w]);
    EXPECT_NEAR(windows[w].endSeconds, 0.1 * static_cast<double>(w + 1), 1e-12);
    EXPECT_TRUE(std::isfinite(windows[w].inputDb));
  }
  EXPECT_EQ(timeline.DurationSeconds(), 1.0);
}

TEST(RenderPlot, HelpListsThePlotUnderOutput)
{
  const CliResult r = CliRunner().Run({"render", "--help"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const size_t output = r.out.find("\nOutput:\n");
  const size_t plot = r.out.find("\n  --plot FILE.png     a picture of the render");
  const size_t demo = r.out.find("\n  --demo ");
  EXPECT_LT(output, plot) << r.out;
  EXPECT_LT(plot, demo) << r.out;
  EXPECT_NE(r.out.find("true peak"), std::string::npos) << r.out;
}

// A plot that cannot be written fails the render before any work, and no output appears.
TEST(RenderPlot, AnUnwritablePlotIsAClearErrorAndLeavesNothing)
{
  struct Case
  {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
    {"missing/plot.png", "No such file or directory"},
    {"folder", "Is a directory"},
    {"in.wav/plot.png", "Not a directory"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    const CliRunner cli;
    WriteTestAudio(cli.Path("in.wav"), MakeTestSignal(2, 48000, 0.05));
    std::filesystem::create_directory(cli.Dir() / "folder");
    const auto before = cli.Files();
    const CliResult r = cli.Run({"render", "--meters", "m.csv", "--plot", c.path, "in.wav", "out.wav"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find(std::string("cannot write '") + c.path + "': " + c.reason), std::string::npos) << r.err;
    EXPECT_EQ(cli.Files(), before);
    EXPECT_TRUE(std::filesystem::is_empty(cli.Dir() / "folder"));
  }
}
