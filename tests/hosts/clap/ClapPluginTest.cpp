// SPDX-License-Identifier: GPL-3.0-or-later
// Tidelark.clap loaded from the build as a host loads it: the entry, the factory, the plug-in's
// description, its ports and parameters, its rendering against the core held directly, its
// events, state, threads, activation cycles, side-chain and bypass.

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "framework/clap/CLAPTailAndRender.h"
#include "hosts/cli/DemoSignal.h"
#include "plugin/Parameters.h"
#include "tests/hosts/clap/ClapTestSupport.h"

namespace
{
constexpr clap_id kBypassId = 0x42595053;

class ClapPluginTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    sModule = std::make_unique<ClapModule>(std::string(TIDELARK_CLAP_PATH) + "/Tidelark.clap");
    sDemo = Head(MakeDemoSignal().channels, 96000); // the first two seconds
  }
  static void TearDownTestSuite() { sModule.reset(); }

  void SetUp() override { ASSERT_NE(sModule->Entry(), nullptr) << sModule->Error(); }

  std::unique_ptr<ClapInstance> NewActive() const
  {
    auto instance = std::make_unique<ClapInstance>(*sModule->Entry());
    EXPECT_NE(instance->Plugin(), nullptr);
    EXPECT_TRUE(instance->Activate(kRate, kMaxFrames));
    return instance;
  }

  static void ExpectBitEqual(const Stereo& a, const Stereo& b, const char* what)
  {
    for (int ch = 0; ch < 2; ++ch)
    {
      ASSERT_EQ(a[ch].size(), b[ch].size());
      for (size_t i = 0; i < a[ch].size(); ++i)
      {
        if (std::bit_cast<uint64_t>(a[ch][i]) != std::bit_cast<uint64_t>(b[ch][i]))
          FAIL() << what << ": channel " << ch << " frame " << i << ": " << a[ch][i] << " != " << b[ch][i];
      }
    }
  }

  static inline std::unique_ptr<ClapModule> sModule;
  static inline Stereo sDemo;
};

// Non-default settings that change the sound (the left release synchronised to the host's tempo),
// and changes inside the render at frames that fall
// at a block's start, inside a block and at a block's last frame.
const std::vector<Change> kSettings = {
  {0, kLThreshold, 20.0}, {0, kInputGain, 3.0}, {0, kLAutoRelease, 1.0}, {0, kLSyncRelease, 3.0}, {0, kLAttack, 2.5},
};
const std::vector<Change> kChangesInside = {
  {5000, kLThreshold, 28.0}, {12345, kOutputGain, -4.5}, {20479, kInputGain, 6.0}, {40000, kLSyncRelease, 0.0},
};
constexpr double kTempo = 90.0;

std::vector<Change> Joined(std::vector<Change> a, const std::vector<Change>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
} // namespace

TEST_F(ClapPluginTest, DescribesItselfAndOffersItsExtensions)
{
  const clap_plugin_entry_t& entry = *sModule->Entry();
  EXPECT_TRUE(clap_version_is_compatible(entry.clap_version));
  EXPECT_EQ(entry.get_factory("no.such.factory"), nullptr);
  const auto* factory = static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->get_plugin_count(factory), 1u);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
  EXPECT_STREQ(d->id, "com.quillmere.tidelark");
  EXPECT_STREQ(d->name, TidelarkConfig().pluginName);
  EXPECT_STREQ(d->vendor, "Quillmere");
  EXPECT_STREQ(d->version, "1.3.8");
  std::vector<std::string> features;
  for (const char* const* f = d->features; *f; ++f)
    features.emplace_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "compressor", "stereo"}));

  clap_host_t host{};
  host.clap_version = CLAP_VERSION;
  EXPECT_EQ(factory->create_plugin(factory, &host, "com.other.plugin"), nullptr);

  ClapInstance instance(entry);
  ASSERT_NE(instance.Plugin(), nullptr);
  ASSERT_NE(instance.Params(), nullptr);
  ASSERT_NE(instance.State(), nullptr);
  ASSERT_NE(instance.Latency(), nullptr);
  ASSERT_NE(instance.Ports(), nullptr);
  EXPECT_EQ(instance.Plugin()->get_extension(instance.Plugin(), "clap.no-such-extension"), nullptr);
  EXPECT_EQ(instance.Latency()->get(instance.Plugin()), 0u);
  // No tail; offline renders as in real time.
  const auto* tail = static_cast<const clap_plugin_tail_t*>(instance.Plugin()->get_extension(instance.Plugin(), CLAP_EXT_TAIL));
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->get(instance.Plugin()), 0u);
  const auto* render =
    static_cast<const clap_plugin_render_t*>(instance.Plugin()->get_extension(instance.Plugin(), CLAP_EXT_RENDER));
  ASSERT_NE(render, nullptr);
  EXPECT_FALSE(render->has_hard_realtime_requirement(instance.Plugin()));
  EXPECT_TRUE(render->set(instance.Plugin(), CLAP_RENDER_OFFLINE));
  EXPECT_TRUE(render->set(instance.Plugin(), CLAP_RENDER_REALTIME));
  EXPECT_FALSE(render->set(instance.Plugin(), 7));

  // Main stereo in, stereo side-chain in, main stereo out.
  const clap_plugin_audio_ports_t& ports = *instance.Ports();
  ASSERT_EQ(ports.count(instance.Plugin(), true), 2u);
  ASSERT_EQ(ports.count(instance.Plugin(), false), 1u);
  struct PortCase
  {
    bool input;
    uint32_t index;
    const char* name;
    bool main;
  };
  for (const PortCase& c : {PortCase{true, 0, "Input", true}, PortCase{true, 1, "Side-chain", false},
                            PortCase{false, 0, "Output", true}})
  {
    clap_audio_port_info_t info{};
    ASSERT_TRUE(ports.get(instance.Plugin(), c.index, c.input, &info));
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
    EXPECT_EQ((info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0, c.main);
    EXPECT_NE(info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u);
  }
  clap_audio_port_info_t info{};
  EXPECT_FALSE(ports.get(instance.Plugin(), 1, false, &info));
}

TEST_F(ClapPluginTest, ParametersFollowTheCoreWithTheBypassSwitchLast)
{
  ClapInstance instance(*sModule->Entry());
  const clap_plugin_params_t& params = *instance.Params();
  Tidelark core;
  ASSERT_EQ(params.count(instance.Plugin()), static_cast<uint32_t>(core.NParams()) + 1);
  for (int i = 0; i < core.NParams(); ++i)
  {
    const IParam& p = *core.GetParam(i);
    clap_param_info_t info{};
    ASSERT_TRUE(params.get_info(instance.Plugin(), static_cast<uint32_t>(i), &info));
    SCOPED_TRACE(p.GetName());
    EXPECT_EQ(info.id, static_cast<clap_id>(i));
    EXPECT_STREQ(info.name, p.GetName());
    EXPECT_EQ(info.min_value, p.GetMin());
    EXPECT_EQ(info.max_value, p.GetMax());
    EXPECT_EQ(std::bit_cast<uint64_t>(info.default_value), std::bit_cast<uint64_t>(p.GetDefault()));
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, p.GetStepped());
    const bool hostOnly = i == kPluginScale || i == kComparisonSlot;
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, !hostOnly);
    EXPECT_EQ(info.flags & CLAP_PARAM_IS_BYPASS, 0u);
    EXPECT_EQ(instance.Value(info.id), p.Value());
  }
  clap_param_info_t bypass{};
  ASSERT_TRUE(params.get_info(instance.Plugin(), static_cast<uint32_t>(core.NParams()), &bypass));
  EXPECT_EQ(bypass.id, kBypassId);
  EXPECT_NE(bypass.flags & CLAP_PARAM_IS_BYPASS, 0u);
  EXPECT_NE(bypass.flags & CLAP_PARAM_IS_STEPPED, 0u);
  EXPECT_EQ(instance.Value(kBypassId), 0.0);
  EXPECT_FALSE(params.get_info(instance.Plugin(), static_cast<uint32_t>(core.NParams()) + 1, &bypass));
  double value = 0.0;
  EXPECT_FALSE(params.get_value(instance.Plugin(), 4711, &value));
}

TEST_F(ClapPluginTest, ValueTextsComeFromTheCoreAndReadBack)
{
  ClapInstance instance(*sModule->Entry());
  const clap_plugin_params_t& params = *instance.Params();
  struct TextCase
  {
    clap_id id;
    double value;
    const char* text;
  };
  const TextCase cases[] = {
    {kLThreshold, 24.0, "-24.0 dB"}, // shown negated, with its unit
    {kLRelease, 320.0, "320 ms"},
    {kLSyncRelease, 2.0, "1/2"}, // a list's own text carries no unit
    {kComparisonSlot, 1.0, "B"},
    {kPower, 1.0, "1"},
    {kPluginScale, 1.25, "1.25"},
    {kBypassId, 1.0, "On"},
    {kBypassId, 0.0, "Off"},
  };
  for (const TextCase& c : cases)
  {
    SCOPED_TRACE(c.text);
    char text[CLAP_NAME_SIZE];
    ASSERT_TRUE(params.value_to_text(instance.Plugin(), c.id, c.value, text, sizeof text));
    EXPECT_STREQ(text, c.text);
    double back = -1.0;
    ASSERT_TRUE(params.text_to_value(instance.Plugin(), c.id, c.text, &back));
    EXPECT_EQ(back, c.value);
  }
  // A number typed without its unit, out of range (constrained), and texts that are no value.
  double value = 0.0;
  EXPECT_TRUE(params.text_to_value(instance.Plugin(), kLThreshold, " -12.5 ", &value));
  EXPECT_EQ(value, 12.5);
  EXPECT_TRUE(params.text_to_value(instance.Plugin(), kLRelease, "99999 ms", &value));
  EXPECT_EQ(value, 2000.0);
  EXPECT_FALSE(params.text_to_value(instance.Plugin(), kLRelease, "fast", &value));
  EXPECT_FALSE(params.text_to_value(instance.Plugin(), kLRelease, "", &value));
  EXPECT_FALSE(params.text_to_value(instance.Plugin(), 4711, "1", &value));
  char tiny[4];
  EXPECT_TRUE(params.value_to_text(instance.Plugin(), kLRelease, 320.0, tiny, sizeof tiny));
  EXPECT_STREQ(tiny, "320");
  EXPECT_FALSE(params.value_to_text(instance.Plugin(), 4711, 0.0, tiny, sizeof tiny));
}

// 64-bit buffers keep the engine's doubles: any block size renders the core's output to the bit,
// with every change at its frame and the tempo from the transport.
TEST_F(ClapPluginTest, RendersTheCoreBitForBitInAnyBlockSize)
{
  const std::vector<Change> changes = Joined(kSettings, kChangesInside);
  const Stereo reference = RenderCore(sDemo, changes, kTempo);
  ASSERT_NE(reference, RenderCore(sDemo, {}, kTempo)) << "the changes must change the sound";
  for (uint32_t blockSize : {1u, 37u, 512u})
  {
    SCOPED_TRACE(blockSize);
    auto instance = NewActive();
    ExpectBitEqual(RenderClap(*instance, sDemo, blockSize, changes, kTempo), reference, "64-bit render");
  }
}

// 32-bit buffers: the core's output for the input rounded to float, rounded to float.
TEST_F(ClapPluginTest, Renders32BitAsTheCoreWithinFloatRounding)
{
  Stereo rounded = sDemo;
  std::vector<std::vector<float>> in(2), out(2, std::vector<float>(sDemo[0].size()));
  for (int ch = 0; ch < 2; ++ch)
  {
    for (double& v : rounded[ch])
      v = static_cast<float>(v);
    in[ch].assign(rounded[ch].begin(), rounded[ch].end());
  }
  const Stereo reference = RenderCore(rounded, kSettings);
  auto instance = NewActive();
  instance->Flush(AsEvents(kSettings));
  const size_t n = sDemo[0].size();
  for (size_t start = 0; start < n; start += 300)
  {
    const auto frames = static_cast<uint32_t>(std::min<size_t>(300, n - start));
    instance->Process32({in[0].data() + start, in[1].data() + start}, {},
                        {out[0].data() + start, out[1].data() + start}, frames);
  }
  for (int ch = 0; ch < 2; ++ch)
  {
    for (size_t i = 0; i < n; ++i)
      ASSERT_EQ(out[ch][i], static_cast<float>(reference[ch][i])) << "channel " << ch << " frame " << i;
  }
}

// Buffers as hosts may hand them: the same 64-bit buffer for input and output (in place), and
// channels flagged constant, of which only the first sample counts.
TEST_F(ClapPluginTest, ReadsInPlaceAndConstantBuffersAsTheirSamples)
{
  constexpr uint32_t kFrames = 4000;
  const Stereo piece = Head(sDemo, kFrames);
  const Stereo constant = {std::vector<double>(kFrames, 0.25), std::vector<double>(kFrames, -0.5)};
  struct BufferCase
  {
    const char* what;
    bool inPlace;
    bool constantInput;
  };
  for (const BufferCase& c : {BufferCase{"in place", true, false}, BufferCase{"constant", false, true}})
  {
    SCOPED_TRACE(c.what);
    const Stereo reference = RenderCore(c.constantInput ? constant : piece, kSettings);
    auto instance = NewActive();
    instance->Flush(AsEvents(kSettings));
    Stereo buffers = c.constantInput ? Stereo{{0.25, 99.0}, {-0.5, -99.0}} : piece; // beyond the first: junk
    Stereo out(2, std::vector<double>(kFrames));
    for (uint32_t start = 0; start < kFrames; start += kMaxFrames)
    {
      const uint32_t frames = std::min(kMaxFrames, kFrames - start);
      const uint32_t at = c.constantInput ? 0 : start;
      double* in[2] = {buffers[0].data() + at, buffers[1].data() + at};
      double* outs[2] = {c.inPlace ? in[0] : out[0].data() + start, c.inPlace ? in[1] : out[1].data() + start};
      clap_audio_buffer_t inputs[1] = {};
      inputs[0].data64 = in;
      inputs[0].channel_count = 2;
      inputs[0].constant_mask = c.constantInput ? 3 : 0;
      clap_audio_buffer_t outputs[1] = {};
      outputs[0].data64 = outs;
      outputs[0].channel_count = 2;
      outputs[0].constant_mask = 3; // the plug-in clears what it does not promise
      clap_process_t process{};
      process.frames_count = frames;
      process.audio_inputs = inputs;
      process.audio_inputs_count = 1;
      process.audio_outputs = outputs;
      process.audio_outputs_count = 1;
      ASSERT_EQ(instance->Plugin()->process(instance->Plugin(), &process), CLAP_PROCESS_CONTINUE);
      EXPECT_EQ(outputs[0].constant_mask, 0u);
    }
    ExpectBitEqual(c.inPlace ? buffers : out, reference, c.what);
  }
}

// The plug-in's coupling moves other parameters: the host hears them at the change's frame.
TEST_F(ClapPluginTest, CoupledValuesReachTheHostAsEvents)
{
  auto instance = NewActive();
  std::vector<double> silence(64, 0.0), out0(64), out1(64);
  instance->Process64({silence.data(), silence.data()}, {}, {out0.data(), out1.data()}, 64,
                      {{10, kLThreshold, 18.0}});
  ASSERT_EQ(instance->Value(kLThreshold), 18.0);
  bool heardRight = false;
  for (const ClapParamEvent& e : instance->SentEvents())
  {
    EXPECT_NE(e.id, static_cast<clap_id>(kLThreshold)) << "the host's own change is not echoed";
    EXPECT_EQ(e.time, 10u);
    EXPECT_EQ(e.value, instance->Value(e.id));
    heardRight = heardRight || e.id == static_cast<clap_id>(kRThreshold);
  }
  EXPECT_TRUE(heardRight) << "linked channel controls move the right threshold";
  // Flushed changes do the same without audio.
  instance->Flush({{0, kLThreshold, 6.0}});
  ASSERT_FALSE(instance->SentEvents().empty());
  EXPECT_EQ(instance->Value(kRThreshold), instance->SentEvents().back().value);
}

// The state is the core's: the same bytes as the core holding the same values (so any format
// restores it), restored bit for bit, streamed in pieces; other sizes are refused untouched.
TEST_F(ClapPluginTest, StateIsTheCoreStateAndRefusesOtherSizes)
{
  auto saved = NewActive();
  saved->Flush(AsEvents(kSettings));
  const std::vector<uint8_t> bytes = saved->SaveState();
  Tidelark core;
  for (const Change& c : kSettings)
  {
    core.GetParam(static_cast<int>(c.id))->Set(c.value);
    core.OnParamChange(static_cast<int>(c.id), kHost);
  }
  std::vector<uint8_t> coreBytes;
  core.SerializeState(coreBytes);
  ASSERT_EQ(bytes.size(), 368u);
  EXPECT_EQ(bytes, coreBytes);

  auto restored = NewActive();
  ASSERT_TRUE(restored->LoadState(bytes));
  EXPECT_EQ(restored->Rescans(), 1);
  EXPECT_EQ(restored->SaveState(), bytes);
  ExpectBitEqual(RenderClap(*restored, Head(sDemo, 20000), 512), RenderClap(*saved, Head(sDemo, 20000), 512),
                 "restored instance");
  // No coupling report for restored values: the host rescans them.
  std::vector<double> silence(8, 0.0), out0(8), out1(8);
  restored->Process64({silence.data(), silence.data()}, {}, {out0.data(), out1.data()}, 8);
  EXPECT_TRUE(restored->SentEvents().empty());

  auto fresh = NewActive();
  const std::vector<uint8_t> defaults = fresh->SaveState();
  for (size_t size : {size_t{0}, size_t{8}, size_t{367}, size_t{369}, size_t{736}})
  {
    SCOPED_TRACE(size);
    std::vector<uint8_t> other = bytes;
    other.resize(size, 0x7f);
    EXPECT_FALSE(fresh->LoadState(other));
    EXPECT_EQ(fresh->SaveState(), defaults);
  }
}

// A host may process on a thread of its own, and deactivate and activate again: each activation
// resets the core's processing as the core's own reset does; a refused rate leaves the instance
// inactive.
TEST_F(ClapPluginTest, ProcessesOnAnotherThreadAndResetsOnEachActivation)
{
  const Stereo piece = Head(sDemo, 30000);
  CoreRenderer core;
  auto instance = std::make_unique<ClapInstance>(*sModule->Entry());
  for (double refused : {0.0, -48000.0, std::nan("")})
    EXPECT_FALSE(instance->Activate(refused, kMaxFrames));
  instance->Flush(AsEvents(kSettings));
  for (int cycle = 0; cycle < 5; ++cycle)
  {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(instance->Activate(kRate, kMaxFrames));
    Stereo out;
    std::thread audio([&] { out = RenderClap(*instance, piece, 256); });
    audio.join();
    core.Reset();
    ExpectBitEqual(out, core.Render(piece, cycle == 0 ? kSettings : std::vector<Change>{}), "render after activation");
    instance->Deactivate();
  }
}

// The side-chain port feeds the engine's external key as the core's side-chain input does.
TEST_F(ClapPluginTest, SideChainPortKeysTheEngine)
{
  const Stereo piece = Head(sDemo, 30000);
  Stereo key(2, std::vector<double>(piece[0].size()));
  for (size_t i = 0; i < key[0].size(); ++i)
  {
    key[0][i] = 0.8 * std::sin(0.01 * static_cast<double>(i));
    key[1][i] = 0.5 * std::sin(0.003 * static_cast<double>(i));
  }
  // The detectors listen to the external key only.
  const std::vector<Change> keyed = Joined(kSettings, {{0, kLSidechainBlend, 100.0}, {0, kRSidechainBlend, 100.0}});
  const Stereo reference = RenderCore(piece, keyed, 0.0, &key);
  ASSERT_NE(reference, RenderCore(piece, keyed)) << "the key must change the sound";
  auto instance = NewActive();
  ExpectBitEqual(RenderClap(*instance, piece, 100, keyed, 0.0, &key), reference, "keyed render");
}

// Bypassed, the main input passes untouched and the engine stands still: once the switch is off
// again, the output continues as if the bypassed frames had never come.
TEST_F(ClapPluginTest, BypassPassesTheInputAndHoldsTheEngine)
{
  const Stereo piece = Head(sDemo, 20000);
  constexpr size_t kFrom = 5000, kTo = 9100;
  auto instance = NewActive();
  const Stereo out = RenderClap(*instance, piece, 512,
                                Joined(kSettings, {{kFrom, kBypassId, 1.0}, {kTo, kBypassId, 0.0}}));
  Stereo skipped = piece;
  for (auto& ch : skipped)
    ch.erase(ch.begin() + kFrom, ch.begin() + kTo);
  const Stereo core = RenderCore(skipped, kSettings);
  for (int ch = 0; ch < 2; ++ch)
  {
    for (size_t i = 0; i < piece[0].size(); ++i)
    {
      const double expected = i < kFrom ? core[ch][i] : i < kTo ? piece[ch][i] : core[ch][i - (kTo - kFrom)];
      ASSERT_EQ(std::bit_cast<uint64_t>(out[ch][i]), std::bit_cast<uint64_t>(expected))
        << "channel " << ch << " frame " << i;
    }
  }
}
