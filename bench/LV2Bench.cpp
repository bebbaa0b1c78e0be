// Cost of the LV2 wrapper per stereo frame at 48 kHz with the default settings: the bundle's
// run() (host controls compared, float input to double, the plug-in's block with its parameter
// snapshot, double output to float, the published values) against the engine alone with the
// same settings and the same float-rounded input, and against the plug-in's own block in double,
// in blocks of 512, 64, 16 and 1 (bench/WrapperBench.h times them).

#include <lv2/core/lv2.h>

#include "bench/WrapperBench.h"

namespace
{
using namespace wrapperbench;
constexpr uint32_t kNumPorts = 57;
constexpr uint32_t kInL = 47, kOutL = 51, kControl = 56; // in_l, in_r, sc_l, sc_r follow kInL

void BM_LV2Overhead(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  const engineconfigs::Values v = engineconfigs::DefaultValues();
  FloatSignal in = MakeFloatSignal();
  ReferencePaths reference(in, block, true);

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

  const auto runLV2 = [&](int pos) {
    for (int f = 0; f < kTimedFrames; f += block)
    {
      for (uint32_t c = 0; c < 4; ++c)
        descriptor->connect_port(lv2, kInL + c, &in.ch[c][pos + f]);
      descriptor->connect_port(lv2, kOutL, &lv2Out0[f]);
      descriptor->connect_port(lv2, kOutL + 1, &lv2Out1[f]);
      descriptor->run(lv2, static_cast<uint32_t>(block));
    }
  };
  const std::vector<double> ns =
    TimeInTurn(state, {[&](int pos) { reference.RunEngine(pos); }, [&](int pos) { reference.RunPlugIn(pos); }, runLV2});
  descriptor->deactivate(lv2);
  descriptor->cleanup(lv2);

  ReportCounters(state, {"lv2"}, ns);
  // One run() call with its block's frames: at blocks of 1, the goal is at most twice lv2_ns of
  // the run in blocks of 512.
  state.counters["lv2_ns_per_call"] = ns[2] * block;
}
} // namespace

BENCHMARK(BM_LV2Overhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(5.0);
