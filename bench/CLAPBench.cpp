// Cost of the CLAP wrapper per stereo frame at 48 kHz with the default settings: the plug-in's
// process() called through its C interface with an empty event list (transport read, the block
// split at no event, the plug-in's block with its parameter snapshot), with 64-bit buffers (read
// and written in place) and with 32-bit buffers (float to double and back), against the engine
// alone with the same settings and the same float-rounded input, and against the plug-in's own
// block in double. The paths run in turn inside one benchmark, each timed over 512 frames in
// blocks of the benchmark's size, each going first in turn; the figures are the fastest of all
// those timings, so that the other processes on a shared machine, which slow some timings down,
// leave the minimum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include "bench/EngineConfigs.h"
#include "dsp/Engine.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTimedFrames = 512;
constexpr int kSignalFrames = kTimedFrames * 32;

using Clock = std::chrono::steady_clock;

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

// An empty event list and a host that offers nothing.
uint32_t NoEvents(const clap_input_events_t*) { return 0; }
const clap_event_header_t* NoEvent(const clap_input_events_t*, uint32_t) { return nullptr; }
bool Drop(const clap_output_events_t*, const clap_event_header_t*) { return true; }
const void* NoExtension(const clap_host_t*, const char*) { return nullptr; }
void Nothing(const clap_host_t*) {}

void BM_CLAPOverhead(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  const engineconfigs::Values v = engineconfigs::DefaultValues();
  FloatSignal in = MakeFloatSignal();

  const dsp::BlockParams params = MakeBlockParams(v.data());
  dsp::Engine engine;
  engine.Reset(kRate);
  std::vector<double> engineOut0(kTimedFrames), engineOut1(kTimedFrames);

  Tidelark plug;
  plug.SetBlockSize(512);
  plug.SetSampleRate(kRate);
  plug.OnReset();
  std::vector<double> plugOut0(kTimedFrames), plugOut1(kTimedFrames);

  clap_entry.init("");
  const auto* factory = static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  const clap_host_t host = {CLAP_VERSION, nullptr, "bench", "", "", "1", NoExtension, Nothing, Nothing, Nothing};
  const clap_plugin_t* clap = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
  clap->init(clap);
  clap->activate(clap, kRate, 1, 512);
  clap->start_processing(clap);
  const clap_input_events_t inEvents = {nullptr, NoEvents, NoEvent};
  const clap_output_events_t outEvents = {nullptr, Drop};
  std::vector<double> out64[2] = {std::vector<double>(kTimedFrames), std::vector<double>(kTimedFrames)};
  std::vector<float> out32[2] = {std::vector<float>(kTimedFrames), std::vector<float>(kTimedFrames)};

  const auto runClap = [&](bool wide, int pos) {
    for (int f = 0; f < kTimedFrames; f += block)
    {
      double* in64[4] = {&in.asDouble[0][pos + f], &in.asDouble[1][pos + f], &in.asDouble[2][pos + f],
                         &in.asDouble[3][pos + f]};
      float* in32[4] = {&in.ch[0][pos + f], &in.ch[1][pos + f], &in.ch[2][pos + f], &in.ch[3][pos + f]};
      double* o64[2] = {&out64[0][f], &out64[1][f]};
      float* o32[2] = {&out32[0][f], &out32[1][f]};
      clap_audio_buffer_t inputs[2] = {};
      clap_audio_buffer_t outputs[1] = {};
      for (int p = 0; p < 2; ++p)
      {
        inputs[p].channel_count = 2;
        if (wide)
          inputs[p].data64 = &in64[2 * p];
        else
          inputs[p].data32 = &in32[2 * p];
      }
      outputs[0].channel_count = 2;
      if (wide)
        outputs[0].data64 = o64;
      else
        outputs[0].data32 = o32;
      const clap_process_t process = {-1, static_cast<uint32_t>(block), nullptr, inputs, outputs, 2, 1,
                                      &inEvents, &outEvents};
      clap->process(clap, &process);
    }
  };

  Fastest engineTime, plugTime, clap64Time, clap32Time;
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
      }
    };
    // Each path goes first in turn, so that none always meets the caches the others left.
    for (int k = 0; k < 4; ++k)
    {
      switch ((turn + k) % 4)
      {
        case 0:
          engineTime.Time(runEngine);
          break;
        case 1:
          plugTime.Time(runPlugIn);
          break;
        case 2:
          clap64Time.Time([&] { runClap(true, pos); });
          break;
        default:
          clap32Time.Time([&] { runClap(false, pos); });
          break;
      }
    }
    ++turn;
    benchmark::DoNotOptimize(engineOut0.data());
    benchmark::DoNotOptimize(plugOut0.data());
    benchmark::DoNotOptimize(out64[0].data());
    benchmark::DoNotOptimize(out32[0].data());
    benchmark::ClobberMemory();
    pos = (pos + kTimedFrames) % kSignalFrames;
  }
  clap->stop_processing(clap);
  clap->deactivate(clap);
  clap->destroy(clap);
  clap_entry.deinit();

  state.counters["engine_ns"] = engineTime.nsPerFrame;
  state.counters["plugin_ns"] = plugTime.nsPerFrame;
  state.counters["clap64_ns"] = clap64Time.nsPerFrame;
  state.counters["clap32_ns"] = clap32Time.nsPerFrame;
  state.counters["clap64_over_engine_pct"] = 100.0 * (clap64Time.nsPerFrame / engineTime.nsPerFrame - 1.0);
  state.counters["clap32_over_engine_pct"] = 100.0 * (clap32Time.nsPerFrame / engineTime.nsPerFrame - 1.0);
  state.counters["clap32_over_plugin_pct"] = 100.0 * (clap32Time.nsPerFrame / plugTime.nsPerFrame - 1.0);
}
} // namespace

BENCHMARK(BM_CLAPOverhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(3.0);
