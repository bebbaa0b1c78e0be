// SPDX-License-Identifier: GPL-3.0-or-later
// The demo through the plug-in core in a few settings, built for Linux and for Windows, to measure
// how far a Windows render is from a Linux one (their C runtimes' mathematical functions may round
// differently):
//   tidelark_render_dump FOLDER                    writes each case's output as raw doubles
//   tidelark_render_dump --compare FOLDER TABLE    renders each case again, compares it with the
//                                                  file in FOLDER and writes a Markdown table
// The comparison fails (exit 1) when a file is missing or a difference exceeds kLargestDifference.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/cli/DemoSignal.h"
#include "plugin/Tidelark.h"

namespace
{
// Far below anything audible, far above a rounding difference: a difference this large is a fault
// of the build, not of the mathematical functions.
constexpr double kLargestDifference = 1e-6; // -120 dBFS
// The distance in ulps is taken over the samples at or above a level (-60 dBFS: the music; -120
// dBFS: all but the quietest), as near zero a difference of 1e-17 is billions of ulps and says
// nothing.
constexpr double kUlpFloors[] = {1e-3, 1e-6};
constexpr int kBlockFrames = 512;
constexpr int kNoPreset = -1;

struct Setting
{
  int param;
  double value;
};

struct Case
{
  const char* name;
  int preset; // factory preset slot, or kNoPreset for the declared defaults
  std::vector<Setting> settings;
};

const std::vector<Case>& Cases()
{
  static const std::vector<Case> cases = {
    {"defaults", kNoPreset, {}},
    {"LUFS: -18 In -14 Out", 15, {}},
    {"VESKORAN Motown -14", 6, {}},
    {"MS Smooth and 3dB Clip", 18, {}},
    {"Loud Stereo Driver", 20, {}},
    {"every stage, OverSampling 4, noise",
     kNoPreset,
     {{kLThreshold, 30.0}, {kRThreshold, 30.0}, {kLWetSat, 60.0}, {kRWetSat, 60.0}, {kLDrySat, 40.0},
      {kRDrySat, 40.0}, {kTemph, 50.0}, {kClip, 100.0}, {kMidSideMode, 1.0}, {kChannelLink, 0.0},
      {kOverSampling, 4.0}, {kNoiseAmount, 50.0}}},
  };
  return cases;
}

// The case's output, channels interleaved, in blocks of kBlockFrames at the demo's rate.
std::vector<double> Render(const Case& c, const AudioBuffer& demo)
{
  Tidelark plug;
  if (c.preset != kNoPreset)
    plug.RestorePreset(c.preset);
  for (const Setting& s : c.settings)
  {
    plug.GetParam(s.param)->Set(s.value);
    plug.OnParamChange(s.param, kHost);
  }
  plug.SetBlockSize(kBlockFrames);
  plug.SetChannelConnections(kInput, 2);
  plug.SetChannelConnections(kOutput, 2);
  plug.SetSampleRate(demo.sampleRateHz);
  plug.OnReset();
  const size_t frames = demo.NFrames();
  std::vector<double> left(frames), right(frames);
  for (size_t done = 0; done < frames; done += kBlockFrames)
  {
    const int n = static_cast<int>(std::min<size_t>(kBlockFrames, frames - done));
    const double* in[] = {demo.channels[0].data() + done, demo.channels[1].data() + done, nullptr, nullptr};
    double* out[] = {left.data() + done, right.data() + done};
    plug.ProcessBuses(in, 2, in + 2, 2, out, 2, n);
  }
  std::vector<double> interleaved(2 * frames);
  for (size_t i = 0; i < frames; ++i)
  {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
  return interleaved;
}

std::string FileName(size_t index) { return "case-" + std::to_string(index) + ".f64"; }

// Doubles in an order where neighbours differ by one: the distance in units in the last place.
int64_t Ordered(double x)
{
  const auto bits = std::bit_cast<int64_t>(x);
  return bits < 0 ? INT64_MIN - bits : bits;
}

uint64_t UlpDistance(double a, double b)
{
  const int64_t x = Ordered(a), y = Ordered(b);
  return x > y ? static_cast<uint64_t>(x) - static_cast<uint64_t>(y) : static_cast<uint64_t>(y) - static_cast<uint64_t>(x);
}

int Write(const std::string& folder, const AudioBuffer& demo)
{
  for (size_t i = 0; i < Cases().size(); ++i)
  {
    const std::vector<double> out = Render(Cases()[i], demo);
    std::ofstream file(folder + "/" + FileName(i), std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(double)));
    if (!file)
    {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), FileName(i).c_str());
      return 1;
    }
  }
  return 0;
}

int Compare(const std::string& folder, const std::string& tablePath, const AudioBuffer& demo)
{
  std::string table = "| setting | samples | differing | largest difference | in ulps, samples from -60 dBFS | "
                      "in ulps, samples from -120 dBFS |\n"
                      "|---|---|---|---|---|---|\n";
  bool within = true;
  for (size_t i = 0; i < Cases().size(); ++i)
  {
    const std::vector<double> out = Render(Cases()[i], demo);
    std::vector<double> other(out.size());
    std::ifstream file(folder + "/" + FileName(i), std::ios::binary);
    file.read(reinterpret_cast<char*>(other.data()), static_cast<std::streamsize>(other.size() * sizeof(double)));
    if (!file || file.peek() != std::char_traits<char>::eof())
    {
      std::fprintf(stderr, "%s/%s is missing or not the length of the render\n", folder.c_str(), FileName(i).c_str());
      return 1;
    }
    size_t differing = 0;
    uint64_t ulps[2] = {0, 0};
    double largest = 0.0;
    for (size_t k = 0; k < out.size(); ++k)
    {
      if (std::bit_cast<uint64_t>(out[k]) == std::bit_cast<uint64_t>(other[k]))
        continue;
      ++differing;
      for (int f = 0; f < 2; ++f)
      {
        if (std::max(std::fabs(out[k]), std::fabs(other[k])) >= kUlpFloors[f])
          ulps[f] = std::max(ulps[f], UlpDistance(out[k], other[k]));
      }
      const double difference = std::fabs(out[k] - other[k]);
      largest = std::isnan(difference) ? INFINITY : std::max(largest, difference);
    }
    char row[256];
    const std::string db =
      largest > 0.0 ? std::to_string(static_cast<int>(std::lround(20.0 * std::log10(largest)))) + " dBFS" : "none";
    std::snprintf(row, sizeof row, "| %s | %zu | %zu | %s | %llu | %llu |\n", Cases()[i].name, out.size(), differing,
                  db.c_str(), static_cast<unsigned long long>(ulps[0]), static_cast<unsigned long long>(ulps[1]));
    table += row;
    within = within && largest <= kLargestDifference;
  }
  std::fputs(table.c_str(), stdout);
  std::ofstream(tablePath, std::ios::binary) << table;
  if (!within)
    std::fprintf(stderr, "a difference exceeds %g\n", kLargestDifference);
  return within ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
  const AudioBuffer demo = MakeDemoSignal();
  if (argc == 2)
    return Write(argv[1], demo);
  if (argc == 4 && std::string(argv[1]) == "--compare")
    return Compare(argv[2], argv[3], demo);
  std::fprintf(stderr, "usage: %s FOLDER | --compare FOLDER TABLE\n", argv[0]);
  return 2;
}
