// Cost of the VST3 wrapper per stereo frame at 48 kHz with the default settings: the bundle's
// process() with 32-bit samples and no parameter change (the queues looked at, float input to
// double, the plug-in's block with its parameter snapshot, double output to float, the output's
// silence flags) against the engine alone with the same settings and the same float-rounded
// input, and against the plug-in's own block in double. The three paths run in turn inside one
// benchmark, each timed over 512 frames (in blocks of 512, 64, 16 or 1), each going first in
// turn; the figures are the fastest of all those timings, so that the other processes on a
// shared machine, which slow some timings down, leave the minimum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/factory.h>

#include "bench/EngineConfigs.h"
#include "dsp/Engine.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"

extern "C" void* GetPluginFactory();

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTimedFrames = 512;
constexpr int kSignalFrames = kTimedFrames * 32;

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

void BM_VST3Overhead(benchmark::State& state)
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

  // The bundle's process(), through the factory as a host calls it, with 32-bit samples, both
  // input buses active and no parameter change.
  std::vector<float> vst3Out0(kTimedFrames), vst3Out1(kTimedFrames);
  auto** factory = static_cast<v3_plugin_factory**>(GetPluginFactory());
  v3_class_info info{};
  v3_cpp_obj(factory)->get_class_info(factory, 0, &info);
  v3_component** component = nullptr;
  v3_cpp_obj(factory)->create_instance(factory, info.class_id, v3_component_iid, reinterpret_cast<void**>(&component));
  v3_cpp_obj_initialize(component, nullptr);
  v3_audio_processor** processor = nullptr;
  v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor);
  v3_cpp_obj(component)->activate_bus(component, V3_AUDIO, V3_INPUT, 1, true);
  v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, 4096, kRate};
  v3_cpp_obj(processor)->setup_processing(processor, &setup);
  v3_cpp_obj(component)->set_active(component, true);
  v3_cpp_obj(processor)->set_processing(processor, true);
  float* vst3In[4] = {};
  float* vst3Outs[2] = {};
  v3_audio_bus_buffers inputs[2]{};
  v3_audio_bus_buffers outputs[1]{};
  inputs[0] = {2, 0, {.channel_buffers_32 = vst3In}};
  inputs[1] = {2, 0, {.channel_buffers_32 = vst3In + 2}};
  outputs[0] = {2, 0, {.channel_buffers_32 = vst3Outs}};
  v3_process_data data{};
  data.process_mode = V3_REALTIME;
  data.symbolic_sample_size = V3_SAMPLE_32;
  data.num_input_buses = 2;
  data.num_output_buses = 1;
  data.inputs = inputs;
  data.outputs = outputs;

  Fastest engineTime, plugTime, vst3Time;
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
    const auto runVST3 = [&] {
      for (int f = 0; f < kTimedFrames; f += block)
      {
        for (int c = 0; c < 4; ++c)
          vst3In[c] = &in.ch[c][pos + f];
        vst3Outs[0] = &vst3Out0[f];
        vst3Outs[1] = &vst3Out1[f];
        data.nframes = block;
        v3_cpp_obj(processor)->process(processor, &data);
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
          vst3Time.Time(runVST3);
          break;
      }
    }
    ++turn;
    benchmark::DoNotOptimize(engineOut0.data());
    benchmark::DoNotOptimize(plugOut0.data());
    benchmark::DoNotOptimize(vst3Out0.data());
    benchmark::ClobberMemory();
    pos = (pos + kTimedFrames) % kSignalFrames;
  }
  v3_cpp_obj(processor)->set_processing(processor, false);
  v3_cpp_obj(component)->set_active(component, false);
  v3_cpp_obj_unref(processor);
  v3_cpp_obj_terminate(component);
  v3_cpp_obj_unref(component);

  state.counters["engine_ns"] = engineTime.nsPerFrame;
  state.counters["plugin_ns"] = plugTime.nsPerFrame;
  state.counters["vst3_ns"] = vst3Time.nsPerFrame;
  state.counters["vst3_over_engine_pct"] = 100.0 * (vst3Time.nsPerFrame / engineTime.nsPerFrame - 1.0);
  state.counters["vst3_over_plugin_pct"] = 100.0 * (vst3Time.nsPerFrame / plugTime.nsPerFrame - 1.0);
}
} // namespace

BENCHMARK(BM_VST3Overhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(5.0);
