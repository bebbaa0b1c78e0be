// A fixed amount of work through the bundle's run() for instruction counting under callgrind
// (valgrind --tool=callgrind): the default settings at 48 kHz, the benchmark signal in blocks
// of the given size, no host features, nothing timed. Counts are deterministic, so per-call
// costs can be compared between builds on a shared machine where timings are not.
//   tidelark_lv2_callcount <block frames> <total frames>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <lv2/core/lv2.h>

#include "bench/EngineConfigs.h"

namespace
{
constexpr double kRate = 48000.0;
constexpr uint32_t kNumPorts = 57;
constexpr uint32_t kInL = 47, kOutL = 51, kControl = 56; // in_l, in_r, sc_l, sc_r follow kInL
} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s <block frames> <total frames>\n", argv[0]);
    return 2;
  }
  const int block = std::atoi(argv[1]);
  const int total = std::atoi(argv[2]);
  if (block < 1 || total < block)
  {
    std::fprintf(stderr, "block must be at least 1 and total at least block\n");
    return 2;
  }
  const engineconfigs::Values v = engineconfigs::DefaultValues();
  const engineconfigs::Signal s = engineconfigs::MakeSignal(total, kRate, 0.8);
  std::vector<float> in[4];
  for (int c = 0; c < 4; ++c)
    for (const double x : s.ch[c])
      in[c].push_back(static_cast<float>(x));
  std::vector<float> out0(static_cast<size_t>(total)), out1(static_cast<size_t>(total));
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
  for (int f = 0; f + block <= total; f += block)
  {
    for (uint32_t c = 0; c < 4; ++c)
      descriptor->connect_port(lv2, kInL + c, &in[c][static_cast<size_t>(f)]);
    descriptor->connect_port(lv2, kOutL, &out0[static_cast<size_t>(f)]);
    descriptor->connect_port(lv2, kOutL + 1, &out1[static_cast<size_t>(f)]);
    descriptor->run(lv2, static_cast<uint32_t>(block));
  }
  descriptor->deactivate(lv2);
  descriptor->cleanup(lv2);
  double sum = 0.0;
  for (size_t i = 0; i < out0.size(); ++i)
    sum += static_cast<double>(out0[i]) + static_cast<double>(out1[i]);
  std::printf("%.17g\n", sum);
  return 0;
}
