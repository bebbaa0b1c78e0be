// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed amount of work through the bundle's run() for instruction counting under callgrind
// (valgrind --tool=callgrind): the default settings at 48 kHz, the benchmark signal in blocks
// of the given size, no host features, nothing timed. Counts are deterministic, so per-call
// costs can be compared between builds on a shared machine where timings are not.
//   tidelark_lv2_callcount <block frames> <total frames>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/EngineConfigs.h"
#include "bench/LV2BenchInstance.h"

namespace
{
constexpr double kRate = 48000.0;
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
  const engineconfigs::Signal s = engineconfigs::MakeSignal(total, kRate, 0.8);
  std::vector<float> in[4];
  for (int c = 0; c < 4; ++c)
    for (const double x : s.ch[c])
      in[c].push_back(static_cast<float>(x));
  std::vector<float> out0(static_cast<size_t>(total)), out1(static_cast<size_t>(total));
  {
    LV2BenchInstance lv2(kRate);
    for (int f = 0; f + block <= total; f += block)
    {
      const size_t at = static_cast<size_t>(f);
      float* ins[4] = {&in[0][at], &in[1][at], &in[2][at], &in[3][at]};
      lv2.Run(ins, &out0[at], &out1[at], block);
    }
  }
  double sum = 0.0;
  for (size_t i = 0; i < out0.size(); ++i)
    sum += static_cast<double>(out0[i]) + static_cast<double>(out1[i]);
  std::printf("%.17g\n", sum);
  return 0;
}
