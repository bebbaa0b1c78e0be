// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the LV2 wrapper per stereo frame at 48 kHz with the default settings: the bundle's
// run() (host controls compared, float input to double, the plug-in's block with its parameter
// snapshot, double output to float, the published values) against the engine alone with the
// same settings and the same float-rounded input, and against the plug-in's own block in double,
// in blocks of 512, 64, 16 and 1 (bench/WrapperBench.h times them).

#include "bench/LV2BenchInstance.h"
#include "bench/WrapperBench.h"

namespace
{
using namespace wrapperbench;
void BM_LV2Overhead(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  FloatSignal in = MakeFloatSignal();
  ReferencePaths reference(in, block, true);

  // The bundle's run(), no host features.
  std::vector<float> lv2Out0(kTimedFrames), lv2Out1(kTimedFrames);
  LV2BenchInstance lv2(kRate);

  const auto runLV2 = [&](int pos) {
    for (int f = 0; f < kTimedFrames; f += block)
    {
      float* ins[4] = {&in.ch[0][pos + f], &in.ch[1][pos + f], &in.ch[2][pos + f], &in.ch[3][pos + f]};
      lv2.Run(ins, &lv2Out0[f], &lv2Out1[f], block);
    }
  };
  const std::vector<double> ns =
    TimeInTurn(state, {[&](int pos) { reference.RunEngine(pos); }, [&](int pos) { reference.RunPlugIn(pos); }, runLV2});
  ReportCounters(state, {"lv2"}, ns);
  // One run() call with its block's frames: at blocks of 1, the goal is at most twice lv2_ns of
  // the run in blocks of 512.
  state.counters["lv2_ns_per_call"] = ns[2] * block;
}
} // namespace

BENCHMARK(BM_LV2Overhead)->Arg(512)->Arg(64)->Arg(16)->Arg(1)->MinTime(5.0);
