// SPDX-License-Identifier: GPL-3.0-or-later
// How an instance treats what a host may do: values outside the ranges, no features, a refused
// rate, the enable switch, shared buffers, a missing side-chain and long runs.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/cli/DemoSignal.h"
#include "plugin/Parameters.h"
#include "tests/hosts/lv2/LilvHost.h"

namespace
{
StereoFloat Demo(size_t frames)
{
  const AudioBuffer demo = MakeDemoSignal();
  StereoFloat in;
  for (size_t i = 0; i < frames; ++i)
  {
    in.l.push_back(static_cast<float>(demo.channels[0][i]));
    in.r.push_back(static_cast<float>(demo.channels[1][i]));
  }
  return in;
}

void Compressing(LV2TestInstance& host)
{
  host.Control(kLThreshold) = 24.0f;
  host.Control(kClip) = 30.0f;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(LV2Instance, PortValuesAreConstrainedLikeAnyHostValue)
{
  struct Case
  {
    int port;
    float value;
    double expected;
  };
  const Case cases[] = {
    {kLAttack, kNaN, 20.0},          {kLAttack, 1e9f, 40.0},          {kLAttack, -5.0f, 0.2},
    {kLRelease, -kInf, 50.0},        {kOverSampling, 2.6f, 3.0},      {kOverSampling, 77.0f, 4.0},
    {kLSyncRelease, 9.0f, 6.0},      {kLSidechainInput, -1.0f, 0.0},  {kNoiseAmount, kInf, 1.0},
    {kPower, 0.4f, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "port " << c.port << " value " << c.value);
    LV2TestInstance host;
    host.Control(c.port) = c.value;
    host.Run(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_DOUBLE_EQ(host.Params()[c.port], c.expected);
  }
}

TEST(LV2Instance, RunsWithoutAnyFeatureAsWithThem)
{
  const StereoFloat in = Demo(20000);
  LV2TestInstance bare(48000.0, false);
  ASSERT_TRUE(bare.Valid());
  LV2TestInstance full;
  Compressing(bare);
  Compressing(full);
  bare.QueueTempo(80.0, 0); // ignored without urid:map, as full ignores none here
  const StereoFloat a = bare.Process(in, 300);
  const StereoFloat b = full.Process(in, 300);
  EXPECT_EQ(a.l, b.l);
  EXPECT_EQ(a.r, b.r);
  EXPECT_THROW(bare.SaveState(), std::runtime_error); // no state without urid:map
}

TEST(LV2Instance, RefusesTheRatesThePluginRefuses)
{
  for (const double rate : {2000.0, 0.0, -48000.0, std::nan("")})
    EXPECT_FALSE(LV2TestInstance(rate).Valid()) << rate;
  EXPECT_TRUE(LV2TestInstance(2500.0).Valid());
}

TEST(LV2Instance, DisabledCopiesTheMainInput)
{
  const StereoFloat in = Demo(4000);
  LV2TestInstance host;
  Compressing(host);
  host.Control(LV2TestPorts::kEnabled) = 0.0f;
  const StereoFloat out = host.Process(in, 512);
  EXPECT_EQ(out.l, in.l);
  EXPECT_EQ(out.r, in.r);
}

TEST(LV2Instance, SharedBuffersAMissingSideChainAndLongRunsChangeNothing)
{
  const StereoFloat in = Demo(30000);
  LV2TestInstance reference;
  Compressing(reference);
  const StereoFloat expected = reference.Process(in, 30000);

  LV2TestInstance inPlace;
  Compressing(inPlace);
  StereoFloat buffers = in;
  inPlace.Run(buffers.l.data(), buffers.r.data(), nullptr, nullptr, buffers.l.data(), buffers.r.data(), 30000);
  EXPECT_EQ(buffers.l, expected.l);
  EXPECT_EQ(buffers.r, expected.r);

  LV2TestInstance silentKey(48000.0, true, 64); // promises blocks of 64 at most; gets longer ones
  Compressing(silentKey);
  const std::vector<float> zeros(in.l.size(), 0.0f);
  StereoFloat out{std::vector<float>(in.l.size()), std::vector<float>(in.r.size())};
  silentKey.Run(in.l.data(), in.r.data(), zeros.data(), zeros.data(), out.l.data(), out.r.data(), 30000);
  EXPECT_EQ(out.l, expected.l);
  EXPECT_EQ(out.r, expected.r);
}

TEST(LV2Instance, ATempoTakesEffectAtItsFrame)
{
  const StereoFloat in = Demo(48000);
  auto render = [&](bool split, bool misaligned = false) {
    LV2TestInstance host;
    if (misaligned)
      host.MisalignControlBuffer();
    host.Control(kLThreshold) = 24.0f;
    host.Control(kLAutoRelease) = 1.0f;
    host.Control(kLSyncRelease) = 4.0f; // 1/8: the automatic release follows the tempo
    StereoFloat out{std::vector<float>(in.l.size()), std::vector<float>(in.r.size())};
    if (split)
    {
      host.Run(in.l.data(), in.r.data(), nullptr, nullptr, out.l.data(), out.r.data(), 1000);
      host.QueueTempo(60.0, 0);
      host.Run(in.l.data() + 1000, in.r.data() + 1000, nullptr, nullptr, out.l.data() + 1000, out.r.data() + 1000, 47000);
    }
    else
    {
      host.QueueTempo(60.0, 1000);
      host.Run(in.l.data(), in.r.data(), nullptr, nullptr, out.l.data(), out.r.data(), 48000);
    }
    return out;
  };
  const StereoFloat atFrame = render(false);
  const StereoFloat split = render(true);
  EXPECT_EQ(atFrame.l, split.l);
  EXPECT_EQ(atFrame.r, split.r);
  // The same from a host whose atom buffer is off its alignment (read without a misaligned access).
  EXPECT_EQ(render(false, true).l, atFrame.l);

  LV2TestInstance at120;
  at120.Control(kLThreshold) = 24.0f;
  at120.Control(kLAutoRelease) = 1.0f;
  at120.Control(kLSyncRelease) = 4.0f;
  EXPECT_NE(at120.Process(in, 48000).l, atFrame.l); // 120 BPM when the host sends none
}

// A port index beyond the ports, the largest ones included, is ignored: nothing is written
// outside the port table, the buffer is never read or written, and the instance runs as before.
TEST(LV2Instance, PortIndicesBeyondThePortsAreIgnored)
{
  const uint32_t count = LV2TestPorts::kNumPorts;
  const StereoFloat in = Demo(2000);
  LV2TestInstance reference;
  Compressing(reference);
  const StereoFloat expected = reference.Process(in, 500);
  for (const uint32_t index : {count, count + 1, 0x7fffffffu, 0x80000000u, 0xffffffffu})
  {
    SCOPED_TRACE(testing::Message() << "port index " << index);
    LV2TestInstance host;
    Compressing(host);
    std::vector<float> buffer(4096, 42.0f);
    host.ConnectPort(index, buffer.data());
    const StereoFloat out = host.Process(in, 500);
    EXPECT_EQ(out.l, expected.l);
    EXPECT_EQ(out.r, expected.r);
    EXPECT_EQ(host.Params(), reference.Params());
    EXPECT_EQ(buffer, std::vector<float>(4096, 42.0f));
  }
}

// The gain-reduction outputs stay within the range their ports declare: exactly the maximum,
// 0 dB, at rest (the engine's rest value is 0.001), and down to the minimum while compressing.
TEST(LV2Instance, GainReductionOutputsStayWithinTheirDeclaredRange)
{
  LilvTestWorld& w = LilvTestWorld::Get();
  for (const int port : {LV2TestPorts::kGrL, LV2TestPorts::kGrR})
  {
    LilvNode* minimum = nullptr;
    LilvNode* maximum = nullptr;
    lilv_port_get_range(w.plugin, lilv_plugin_get_port_by_index(w.plugin, static_cast<uint32_t>(port)), nullptr,
                        &minimum, &maximum);
    ASSERT_TRUE(minimum && maximum);
    const float low = lilv_node_as_float(minimum);
    const float high = lilv_node_as_float(maximum);
    lilv_node_free(minimum);
    lilv_node_free(maximum);
    SCOPED_TRACE(testing::Message() << "port " << port << " range " << low << " to " << high);

    LV2TestInstance atRest;
    const StereoFloat silence{std::vector<float>(4800, 0.0f), std::vector<float>(4800, 0.0f)};
    atRest.Process(silence, 480);
    EXPECT_EQ(std::bit_cast<uint32_t>(atRest.Control(port)), std::bit_cast<uint32_t>(high));

    LV2TestInstance compressing;
    Compressing(compressing);
    std::vector<std::pair<float, float>> meters;
    compressing.Process(Demo(48000), 480, &meters);
    float lowest = high;
    for (const auto& [l, r] : meters)
    {
      const float v = port == LV2TestPorts::kGrL ? l : r;
      EXPECT_TRUE(v >= low && v <= high) << v;
      lowest = std::min(lowest, v);
    }
    EXPECT_LT(lowest, -0.25f);
  }
}
