// Cost of the LV2 wrapper per stereo frame at 48 kHz with the default settings: the bundle's
// run() (host controls compared, float input to double, the plug-in's block with its parameter
// snapshot, double output to float, the published values) against the engine alone with the
// same settings and the same float-rounded input, and against the plug-in's own block in double.
// The three paths run in turn inside one benchmark, each timed over 512 frames (in blocks of 512,
// 64, 16 or 1), each going first in turn; the figures are the fastest of all those timings, so that
// the other processes on a shared machine, which slow some timings down, leave the minimum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include <lv2/core/lv2.h>

#include "bench/EngineConfigs.h"
#include "dsp/Engine.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTimedFrames = 512;
constexpr int kSignalFrames = kTimedFrames * 32;
constexpr uint32_t kNumPorts = 57;
constexpr uint32_t kInL = 47, kOutL = 51, kControl = 56; // in_l, in_r, sc_l, sc_r follow kInL

using Clock = std::chrono::steady_clock;

// The benchmark signal rounded to float, as a host hands it over, and the same values in double.
struct FloatSignal
{
  std::vector<float> ch[4];
  std::vector<double> asDouble[4];
};

FloatSignal MakeFloatSignal()
{
  const engineconfigs::Signal s = engineconfigs::MakeSignal(kSignalFrames, kRate, 0.8);
  FloatSignal f;
  for (int c = 0; c < 4; ++c)
  {
    for (const double x : s.ch[c])
    {
      f.ch[c].push_back(static_cast<float>(x));
      f.asDouble[c].push_back(static_cast<double>(static_cast<float>(x)));
    }
  }
  return f;
}

// The fastest of the timings of one path, in nanoseconds per frame.
struct Fastest
{
  double nsPerFrame = std::numeric_limits<double>::infinity();
  template <typename Fn>
  void Time(Fn&& fn)
  {
    const auto start = Clock::now();
    fn();
    const auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    nsPerFrame = std::min(nsPerFrame, ns / kTimedFrames);
  }
};

void BM_LV2Overhead(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  const engineconfigs::Values v = engineconfigs::DefaultValues();
  FloatSignal in = MakeFloatSignal();

  // The engine alone.
  const dsp::BlockParams params = MakeBlockParams(v.data());
  dsp::Engine engine;
  engine.Reset(kRate);
  std::vector<double> engineOut0(kTimedFrames), engineOut1(kTimedFrames);

  // The plug-in's block and idle tick, in double.
  Tidelark plug;
  plug.SetBlockSize(4096);
  plug.SetSampleRate(kRate);
  plug.OnReset();
  std::vector<double> plugOut0(kTimedFrames), plugOut1(kTimedFrames);

  // The bundle's run(), no host features.
  std::vector<float> lv2Out0(kTimedFrames), lv2Out1(kTimedFrames);
  std::vector<float> controls(kNumPorts, 0.0f);
  for (int i = 0; i < kNumParams; ++i)
    controls[i] = static_cast<float>(v[i]);
  controls[kNumParams] = 1.0f; // enabled
  alignas(8) uint64_t emptySequence[2] = {};
  const LV2_Descriptor* descriptor = lv2_descriptor(0);
  const LV2_Feature* features[] = {nullptr};
  LV2_Handle lv2 = descriptor->instantiate(descriptor, kRate, "", features);
  for (uint32_t port = 0; port < kNumPorts; ++port)
    descriptor->connect_port(lv2, port, &controls[port]);
  descriptor->connect_port(lv2, kControl, emptySequence);
  descriptor->activate(lv2);

  Fastest engineTime, plugTime, lv2Time;
  int pos = 0;
  int turn = 0;
  for (auto _ : state)
  {
    const auto runEngine = [&] {
      for (int f = 0; f < kTimedFrames; f += block)
      {
        const double* ins[4] = {&in.asDouble[0][pos + f], &in.asDouble[1][pos + f], &in.asDouble[2][pos + f],
                                &in.asDouble[3][pos + f]};
        double* outs[2] = {&engineOut0[f], &engineOut1[f]};
        engine.ProcessBlock(params, kRate, 120.0, ins, outs, block);
      }
    };
    const auto runPlugIn = [&] {
      for (int f = 0; f < kTimedFrames; f += block)
      {
        const double* mainIn[2] = {&in.asDouble[0][pos + f], &in.asDouble[1][pos + f]};
        const double* sideIn[2] = {&in.asDouble[2][pos + f], &in.asDouble[3][pos + f]};
        double* outs[2] = {&plugOut0[f], &plugOut1[f]};
        plug.ProcessBuses(mainIn, 2, sideIn, 2, outs, 2, block);
        plug.OnIdle();
      }
    };
    const auto runLV2 = [&] {
      for (int f = 0; f < kTimedFrames; f += block)
      {
        for (uint32_t c = 0; c < 4; ++c)
          descriptor->connect_port(lv2, kInL + c, &in.ch[c][pos + f]);
        descriptor->connect_port(lv2, kOutL, &lv2Out0[f]);
        descriptor->connect_port(lv2, kOutL + 1, &lv2Out1[f]);
        descriptor->run(lv2, static_cast<uint32_t>(block));
      }
    };
    // Each path goes first in turn, so that none always meets the caches the others left.
    for (int k = 0; k < 3; ++k)
    {
      switch ((turn + k) % 3)
      {
        case 0:
          engineTime.Time(runEngine);
          break;
        case 1:
          plugTime.Time(runPlugIn);
          break;
        default:
          lv2Time.Time(runLV2);
          break;
      }
    }
    ++turn;
    benchmark::DoNotOptimize(engineOut0.data());
    benchmark::DoNotOptimize(plugOut0.data());
    benchmark::DoNotOptimize(lv2Out0.data());
    benchmark::ClobberMemory();
    pos = (pos + kTimedFrames) % kSignalFrames;
  }
  descriptor->deactivate(lv2);
  descriptor->cleanup(lv2);

  state.counters["engine_ns"] = engineTime.nsPerFrame;
  state.counters["plugin_ns"] = plugTime.nsPerFrame;
  state.counters["lv2_ns"] = lv2Time.nsPerFrame;
  state.counters["lv2_over_engine_pct"] = 100.0 * (lv2Time.nsPerFrame / engineTime.nsPerFrame - 1.0);
  state.counters["lv2_over_plugin_pct"] = 100.0 * (lv2Time.nsPerFrame / plugTime.nsPerFrame - 1.0);
  // One run() call with its block's frames: at blocks of 1, the goal is at most twice lv2_ns of
  // the run in blocks of 512.
  state.counters["lv2_ns_per_call"] = lv2Time.nsPerFrame * block;
}
} // namespace

BENCHMARK(BM_LV2Overhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(5.0);
