// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the CLAP wrapper per stereo frame at 48 kHz with the default settings: the plug-in's
// process() called through its C interface with an empty event list (transport read, the block
// split at no event, the plug-in's block with its parameter snapshot), with 64-bit buffers (read
// and written in place) and with 32-bit buffers (float to double and back), against the engine
// alone with the same settings and the same float-rounded input, and against the plug-in's own
// block in double, in blocks of 512, 64, 16 and 1 (bench/WrapperBench.h times them).

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include "bench/WrapperBench.h"

extern "C" const clap_plugin_entry_t clap_entry;

namespace
{
using namespace wrapperbench;

// An empty event list and a host that offers nothing.
uint32_t NoEvents(const clap_input_events_t*) { return 0; }
const clap_event_header_t* NoEvent(const clap_input_events_t*, uint32_t) { return nullptr; }
bool Drop(const clap_output_events_t*, const clap_event_header_t*) { return true; }
const void* NoExtension(const clap_host_t*, const char*) { return nullptr; }
void Nothing(const clap_host_t*) {}

void BM_CLAPOverhead(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  FloatSignal in = MakeFloatSignal();
  ReferencePaths reference(in, block, false);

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

  const std::vector<double> ns =
    TimeInTurn(state, {[&](int pos) { reference.RunEngine(pos); }, [&](int pos) { reference.RunPlugIn(pos); },
                       [&](int pos) { runClap(true, pos); }, [&](int pos) { runClap(false, pos); }});
  clap->stop_processing(clap);
  clap->deactivate(clap);
  clap->destroy(clap);
  clap_entry.deinit();

  ReportCounters(state, {"clap64", "clap32"}, ns);
}
} // namespace

BENCHMARK(BM_CLAPOverhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(3.0);
