// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the VST3 wrapper per stereo frame at 48 kHz with the default settings: the bundle's
// process() with 32-bit samples and no parameter change (the queues looked at, float input to
// double, the plug-in's block with its parameter snapshot, double output to float, the output's
// silence flags) against the engine alone with the same settings and the same float-rounded
// input, and against the plug-in's own block in double, in blocks of 512, 64, 16 and 1
// (bench/WrapperBench.h times them).

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/factory.h>

#include "bench/WrapperBench.h"

extern "C" void* GetPluginFactory();

namespace
{
using namespace wrapperbench;

void BM_VST3Overhead(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  FloatSignal in = MakeFloatSignal();
  ReferencePaths reference(in, block, true);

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

  const auto runVST3 = [&](int pos) {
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
  const std::vector<double> ns = TimeInTurn(
    state, {[&](int pos) { reference.RunEngine(pos); }, [&](int pos) { reference.RunPlugIn(pos); }, runVST3});
  v3_cpp_obj(processor)->set_processing(processor, false);
  v3_cpp_obj(component)->set_active(component, false);
  v3_cpp_obj_unref(processor);
  v3_cpp_obj_terminate(component);
  v3_cpp_obj_unref(component);

  ReportCounters(state, {"vst3"}, ns);
}
} // namespace

BENCHMARK(BM_VST3Overhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(5.0);
