// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle's processing against the plug-in core processed directly: the demo in blocks of 1,
// 37 and 512 with parameter changes at offsets inside blocks and the host's tempo, 64-bit samples
// bit for bit and 32-bit ones within the one rounding to float; the host's bypass, the
// side-chain bus, silence flags, another thread than the creator's, activation cycles.

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/cli/DemoSignal.h"
#include "plugin/Tidelark.h"
#include "tests/hosts/vst3/Vst3TestHost.h"

namespace
{
using Stereo = std::vector<std::vector<double>>;
constexpr v3_param_id kBypassId = 0x00100000;
constexpr v3_param_id kProgramId = 0x00100001;
constexpr int kPresetSlot = 15; // "LUFS: -18 In -14 Out"
constexpr int kFactoryPresets = 21;
constexpr double kTempoBpm = 97.0;

#ifdef NDEBUG
constexpr size_t kDemoFrames = 8 * 48000;
#else
constexpr size_t kDemoFrames = 2 * 48000; // the sanitizer build: the first bar
#endif

Stereo Demo(size_t frames = kDemoFrames)
{
  const AudioBuffer demo = MakeDemoSignal();
  return {std::vector<double>(demo.channels[0].begin(), demo.channels[0].begin() + static_cast<long>(frames)),
          std::vector<double>(demo.channels[1].begin(), demo.channels[1].begin() + static_cast<long>(frames))};
}

Stereo FloatRounded(Stereo s)
{
  for (auto& ch : s)
    for (double& v : ch)
      v = static_cast<float>(v);
  return s;
}

// The core processed directly as the tool does (blocks of at most 512), the changes applied at
// their frames; the preset slot recalled first when given.
Stereo CoreRender(const Stereo& in, const std::vector<Vst3Change>& changes, int presetSlot = -1,
                  const Stereo* sideChain = nullptr)
{
  Tidelark plug;
  plug.SetSampleRate(48000.0);
  plug.SetBlockSize(512);
  plug.SetChannelConnections(kInput, plug.MaxNChannels(kInput));
  plug.SetChannelConnections(kOutput, plug.MaxNChannels(kOutput));
  plug.OnReset();
  plug.SetTimeInfo(ITimeInfo{kTempoBpm});
  if (presetSlot >= 0)
    plug.RestorePreset(presetSlot);
  const size_t n = in[0].size();
  Stereo out(2, std::vector<double>(n));
  size_t done = 0;
  size_t next = 0;
  while (done < n)
  {
    while (next < changes.size() && static_cast<size_t>(changes[next].frame) <= done)
    {
      const Vst3Change& c = changes[next++];
      plug.GetParam(static_cast<int>(c.id))->SetNormalized(c.normalized);
      plug.OnParamChange(static_cast<int>(c.id), kHost);
    }
    const size_t end = next < changes.size() ? std::min(n, static_cast<size_t>(changes[next].frame)) : n;
    const double* mainIn[2] = {in[0].data() + done, in[1].data() + done};
    const double* scIn[2] = {sideChain ? (*sideChain)[0].data() + done : nullptr,
                             sideChain ? (*sideChain)[1].data() + done : nullptr};
    double* outs[2] = {out[0].data() + done, out[1].data() + done};
    plug.ProcessBuses(mainIn, 2, scIn, 2, outs, 2, static_cast<int>(end - done));
    done = end;
  }
  return out;
}

double Normalized(int paramIdx, double plain)
{
  const Tidelark core;
  return core.GetParam(paramIdx)->ToNormalized(plain);
}

// Non-default settings at the start, then changes inside blocks of every size tested.
std::vector<Vst3Change> Changes()
{
  return {
    {0, kClip, Normalized(kClip, 40.0)},
    {0, kLAutoRelease, Normalized(kLAutoRelease, 1.0)},
    {0, kLSyncRelease, Normalized(kLSyncRelease, 3.0)},
    {10007, kLThreshold, Normalized(kLThreshold, 30.0)},
    {48001, kInputGain, 0.8},
    {48001, kRRelease, 0.2},
    {70003, kChannelLink, Normalized(kChannelLink, 1.0)},
  };
}

void ExpectBitsEqual(const Stereo& a, const Stereo& b)
{
  for (size_t ch = 0; ch < 2; ++ch)
  {
    ASSERT_EQ(a[ch].size(), b[ch].size());
    const auto mismatch = std::mismatch(a[ch].begin(), a[ch].end(), b[ch].begin());
    EXPECT_EQ(mismatch.first, a[ch].end()) << "channel " << ch << " frame " << (mismatch.first - a[ch].begin());
  }
}

void SelectPreset(Vst3TestInstance& host, int slot)
{
  v3_edit_controller** ec = host.Controller();
  ASSERT_EQ(v3_cpp_obj(ec)->set_parameter_normalised(ec, kProgramId, static_cast<double>(slot) / (kFactoryPresets - 1)),
            V3_OK);
}
} // namespace

TEST(Vst3Render, TheDemoEqualsTheCoreInBlocksOf1_37And512WithChangesAtOffsets)
{
  const Stereo in = Demo();
  const Stereo reference = CoreRender(in, Changes(), kPresetSlot);
  Vst3Module module(Vst3BundleLibrary());
  for (const int blockSize : {1, 37, 512})
  {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    Vst3TestInstance host(module, 48000.0, 512, V3_SAMPLE_64);
    SelectPreset(host, kPresetSlot);
    ExpectBitsEqual(host.Process(in, blockSize, Changes(), nullptr, kTempoBpm), reference);
  }

  // 32-bit samples: the float input rounded up to double exactly, the output rounded once.
  const Stereo rounded = FloatRounded(in);
  const Stereo floatReference = FloatRounded(CoreRender(rounded, Changes(), kPresetSlot));
  Vst3TestInstance host(module, 48000.0, 512, V3_SAMPLE_32);
  SelectPreset(host, kPresetSlot);
  ExpectBitsEqual(host.Process(rounded, 512, Changes(), nullptr, kTempoBpm), floatReference);
}

TEST(Vst3Render, BypassPassesTheInputFromItsOffsetAndTheProcessingStandsStill)
{
  const Stereo in = Demo(48000);
  constexpr size_t kOn = 300, kOff = 20700;
  Stereo skipped = in;
  for (auto& ch : skipped)
    ch.erase(ch.begin() + kOn, ch.begin() + kOff);
  const Stereo reference = CoreRender(skipped, {});

  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  const Stereo out = host.Process(in, 512, {{kOn, kBypassId, 1.0}, {kOff, kBypassId, 0.0}});
  for (size_t ch = 0; ch < 2; ++ch)
  {
    for (size_t i = 0; i < in[ch].size(); ++i)
    {
      const double expected = i < kOn ? reference[ch][i] : i < kOff ? in[ch][i] : reference[ch][i - (kOff - kOn)];
      ASSERT_EQ(out[ch][i], expected) << "channel " << ch << " frame " << i;
    }
  }
}

TEST(Vst3Render, TheSideChainBusFeedsTheDetectorOnlyWhileActive)
{
  const Stereo in = Demo(48000);
  Stereo sideChain = in;
  for (auto& ch : sideChain)
    std::rotate(ch.begin(), ch.begin() + 12000, ch.end());
  const std::vector<Vst3Change> external = {{0, kLSidechainBlend, 1.0}, {0, kRSidechainBlend, 1.0}};
  const Stereo withSideChain = CoreRender(in, external, -1, &sideChain);
  const Stereo withoutSideChain = CoreRender(in, external);
  ASSERT_NE(withSideChain, withoutSideChain);

  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module); // activates the side-chain bus
  ExpectBitsEqual(host.Process(in, 512, external, &sideChain), withSideChain);

  Vst3TestInstance inactive(module);
  inactive.SetActive(false);
  v3_component** c = inactive.Component();
  ASSERT_EQ(v3_cpp_obj(c)->activate_bus(c, V3_AUDIO, V3_INPUT, 1, false), V3_OK);
  inactive.SetActive(true);
  ExpectBitsEqual(inactive.Process(in, 512, external, &sideChain), withoutSideChain);
}

TEST(Vst3Render, SilenceFlagsAreReadAndWritten)
{
  Vst3Module module(Vst3BundleLibrary());
  constexpr int kFrames = 256;
  struct Case
  {
    const char* name;
    double inputLevel;  // what the host's buffers hold
    uint64_t inSilence; // the host's flags for them
  };
  for (const Case& c : {Case{"silence", 0.0, 3}, Case{"flagged silent over a signal", 0.5, 3},
                        Case{"unflagged silence", 0.0, 0}, Case{"signal", 0.5, 0}, Case{"left flagged only", 0.5, 1}})
  {
    SCOPED_TRACE(c.name);
    Vst3TestInstance host(module);
    std::vector<double> l(kFrames, c.inputLevel), r(kFrames, c.inputLevel), outL(kFrames, 1.0), outR(kFrames, 1.0);
    double* in[2] = {l.data(), r.data()};
    double* out[2] = {outL.data(), outR.data()};
    uint64_t outSilence = 99;
    ASSERT_EQ(host.ProcessBlock(in, out, kFrames, nullptr, nullptr, c.inSilence, &outSilence), V3_OK);
    const auto zero = [](const std::vector<double>& v) { return std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; }); };
    EXPECT_EQ(outSilence, (zero(outL) ? 1u : 0u) | (zero(outR) ? 2u : 0u));
    // At the default settings each channel's silence in (flagged or not) is silence out.
    const uint64_t silentIn = c.inputLevel == 0.0 ? 3u : c.inSilence;
    EXPECT_EQ(outSilence, silentIn);
  }
}

// The engine's reset does not bring every part of it back to a fresh instance's state (a second
// activation after a loud run differs from a fresh instance from its first frame), so each cycle
// is compared with a core that lives through the same calls: processing, then a reset.
TEST(Vst3Instance, ProcessesOnAnotherThreadAndResetsOnEachActivation)
{
  const Stereo in = Demo(24000);
  const Stereo loud(2, std::vector<double>(4800, 0.9));
  Tidelark twin;
  twin.SetSampleRate(48000.0);
  twin.SetBlockSize(512);
  twin.OnReset();
  twin.SetTimeInfo(ITimeInfo{kTempoBpm});
  twin.RestorePreset(kPresetSlot);
  const auto twinProcess = [&twin](const Stereo& signal)
  {
    Stereo out(2, std::vector<double>(signal[0].size()));
    const double* ins[2] = {signal[0].data(), signal[1].data()};
    double* outs[2] = {out[0].data(), out[1].data()};
    twin.ProcessBuses(ins, 2, nullptr, 0, outs, 2, static_cast<int>(signal[0].size()));
    return out;
  };

  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  SelectPreset(host, kPresetSlot);
  for (int cycle = 0; cycle < 3; ++cycle)
  {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    if (cycle > 0)
    {
      // A loud run leaves the detectors far from rest; the new activation must clear them.
      host.Process(loud, 512);
      twinProcess(loud);
      host.SetActive(false);
      host.SetActive(true);
      twin.OnReset();
    }
    Stereo out;
    std::thread audio([&] { out = host.Process(in, 37, {}, nullptr, kTempoBpm); });
    audio.join();
    ExpectBitsEqual(out, twinProcess(in));
  }
}

// Mono buses as the plug-in's channel configurations allow them: the instance processes as the
// core does with one main, one side-chain and one output channel connected.
TEST(Vst3Render, MonoBusesProcessAsTheCoreWithOneChannel)
{
  const Stereo demo = Demo(24000);
  std::vector<double> in = demo[0], sideChain = demo[1], out(in.size(), 7.0);

  Tidelark core;
  core.SetSampleRate(48000.0);
  core.SetBlockSize(512);
  core.SetChannelConnections(kInput, 2);
  core.SetChannelConnections(kOutput, 1);
  core.OnReset();
  core.GetParam(kLSidechainBlend)->SetNormalized(0.5);
  core.OnParamChange(kLSidechainBlend, kHost);
  std::vector<double> expected(in.size());
  const double* coreIn[1] = {in.data()};
  const double* coreSc[1] = {sideChain.data()};
  double* coreOut[1] = {expected.data()};
  core.ProcessBuses(coreIn, 1, coreSc, 1, coreOut, 1, static_cast<int>(in.size()));

  Vst3Module module(Vst3BundleLibrary());
  Vst3TestInstance host(module);
  host.SetActive(false);
  v3_audio_processor** p = host.Processor();
  v3_speaker_arrangement inputs[2] = {V3_SPEAKER_M, V3_SPEAKER_M};
  v3_speaker_arrangement outputs[1] = {V3_SPEAKER_M};
  ASSERT_EQ(v3_cpp_obj(p)->set_bus_arrangements(p, inputs, 2, outputs, 1), V3_OK);
  host.SetActive(true);

  double* mainPtr[1] = {in.data()};
  double* scPtr[1] = {sideChain.data()};
  double* outPtr[1] = {out.data()};
  v3_audio_bus_buffers inBuses[2]{};
  inBuses[0].num_channels = 1;
  inBuses[0].channel_buffers_64 = mainPtr;
  inBuses[1].num_channels = 1;
  inBuses[1].channel_buffers_64 = scPtr;
  v3_audio_bus_buffers outBuses[1]{};
  outBuses[0].num_channels = 1;
  outBuses[0].channel_buffers_64 = outPtr;
  ParamChanges changes;
  changes.Add(kLSidechainBlend, 0, 0.5);
  v3_process_data data{};
  data.symbolic_sample_size = V3_SAMPLE_64;
  data.nframes = static_cast<int32_t>(in.size());
  data.num_input_buses = 2;
  data.num_output_buses = 1;
  data.inputs = inBuses;
  data.outputs = outBuses;
  data.input_params = changes.Get();
  ASSERT_EQ(v3_cpp_obj(p)->process(p, &data), V3_OK);
  ExpectBitsEqual({out, out}, {expected, expected});
}
