// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle against `tidelark render` with the same settings: fed the float-rounded demo with
// 32-bit samples, its output equals the tool's double output rounded to float, bit for bit; fed
// the same input in 64-bit samples, it equals the tool's double output itself.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "hosts/cli/DemoSignal.h"
#include "plugin/Parameters.h"
#include "plugin/Tidelark.h"
#include "tests/hosts/cli/CliRunner.h"
#include "tests/hosts/vst3/Vst3TestHost.h"

namespace
{
using Stereo = std::vector<std::vector<double>>;
// The factory preset used by both the tool and the bundle. The bundle selects it by a normalized
// value, so it must stay below kFactoryPresets for that value to stay within 0..1.
constexpr int kPresetSlot = 15;
constexpr int kFactoryPresets = 21;
#ifdef NDEBUG
// FloatDemo reads this many frames from the demo, so the demo must be at least this long: 8 *
// 48000 = 384000 frames, which is eight seconds at 48 kHz.
constexpr size_t kDemoFrames = 8 * 48000;
#else
constexpr size_t kDemoFrames = 2 * 48000; // the sanitizer build: the first bar
#endif

// Each sample is rounded to float but kept as a double. The tool then reads exactly these values
// from a float WAV, and the bundle gets them unchanged in either sample size.
Stereo FloatDemo()
{
  const AudioBuffer demo = MakeDemoSignal();
  Stereo in(2);
  for (size_t i = 0; i < kDemoFrames; ++i)
  {
    in[0].push_back(static_cast<float>(demo.channels[0][i]));
    in[1].push_back(static_cast<float>(demo.channels[1][i]));
  }
  return in;
}

// Writes a 48 kHz stereo 32-bit float WAV and returns false only when the file cannot be opened.
// The cast to float loses nothing, because FloatDemo's values are already floats.
bool WriteFloatWav(const std::string& path, const Stereo& in)
{
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    return false;
  std::vector<float> interleaved;
  for (size_t i = 0; i < in[0].size(); ++i)
  {
    interleaved.push_back(static_cast<float>(in[0][i]));
    interleaved.push_back(static_cast<float>(in[1][i]));
  }
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(in[0].size()));
  sf_close(file);
  return true;
}

// Returns an empty Stereo when the file cannot be opened or is not stereo, which the caller's size
// assertion then reports.
Stereo ReadStereo(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file || info.channels != 2)
    return {};
  std::vector<double> samples(static_cast<size_t>(info.frames) * 2);
  sf_readf_double(file, samples.data(), info.frames);
  sf_close(file);
  Stereo out(2);
  for (size_t i = 0; i < samples.size(); i += 2)
  {
    out[0].push_back(samples[i]);
    out[1].push_back(samples[i + 1]);
  }
  return out;
}

// VST3 parameter changes carry normalized values, so a standalone core converts each plain value
// with the same parameter mapping the plug-in uses.
double Normalized(int paramIdx, double plain)
{
  const Tidelark core;
  return core.GetParam(paramIdx)->ToNormalized(plain);
}
} // namespace

TEST(Vst3Render, TheDemoEqualsTheToolsRender)
{
  const Stereo in = FloatDemo();
  CliRunner cli;
  ASSERT_TRUE(WriteFloatWav(cli.Path("in.wav"), in));
  // The tempo matters because "L Sync Release" ties a release time to beats. The bundle is given
  // the same 97 BPM below.
  const CliResult rendered =
    cli.Run({"render", "in.wav", "out.wav", "--format", "f64", "--tempo", "97", "--preset",
             std::to_string(kPresetSlot), "--set", "Clip=40", "--set", "L Auto Release=1", "--set", "L Sync Release=3"});
  ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
  const Stereo tool = ReadStereo(cli.Path("out.wav"));
  ASSERT_EQ(tool.size(), 2u);
  ASSERT_EQ(tool[0].size(), in[0].size());

  // The same three values as the --set options, converted to the normalized form the bundle takes.
  const std::vector<Vst3Change> settings = {{0, kClip, Normalized(kClip, 40.0)},
                                            {0, kLAutoRelease, Normalized(kLAutoRelease, 1.0)},
                                            {0, kLSyncRelease, Normalized(kLSyncRelease, 3.0)}};
  Vst3Module module(Vst3BundleLibrary());
  // Each sample size gets a fresh instance from the one loaded module, so the first run leaves no
  // state behind for the second.
  for (const int32_t sampleSize : {V3_SAMPLE_32, V3_SAMPLE_64})
  {
    SCOPED_TRACE(sampleSize == V3_SAMPLE_32 ? "32-bit" : "64-bit");
    Vst3TestInstance host(module, 48000.0, 512, sampleSize);
    v3_edit_controller** ec = host.Controller();
    // The preset is chosen through a normalized value. Slot 15 of 21 gives 15 / 20 = 0.75, which
    // must map back to slot 15.
    ASSERT_EQ(v3_cpp_obj(ec)->set_parameter_normalised(ec, 0x00100001,
                                                       static_cast<double>(kPresetSlot) / (kFactoryPresets - 1)),
              V3_OK);
    const Stereo out = host.Process(in, 512, settings, nullptr, 97.0);
    for (size_t ch = 0; ch < 2; ++ch)
    {
      for (size_t i = 0; i < in[ch].size(); ++i)
      {
        // In 32-bit mode the bundle can only be expected to match the tool's double result rounded
        // to float. In 64-bit mode the match must be exact.
        const double expected = sampleSize == V3_SAMPLE_32 ? static_cast<float>(tool[ch][i]) : tool[ch][i];
        ASSERT_EQ(out[ch][i], expected) << "channel " << ch << " frame " << i;
      }
    }
  }
}
