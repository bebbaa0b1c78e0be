// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the engine per stereo frame at 48 kHz in blocks of 512, and the floor:
// only the transcendental functions, divisions and random draws the engine must
// perform per frame for the same sub-step count.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/EngineConfigs.h"
#include "dsp/Engine.h"
#include "dsp/Random.h"
#include "plugin/BlockSnapshot.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSignalBlocks = 32;
constexpr int kSubStepsByIndex[5] = {2, 4, 8, 12, 16};

// rightBypassed: "R Bypass" at 0, so the left strip runs alone (linked in the defaults, where the right
// strip's detector still runs; independent with every stage working).
void BM_Engine(benchmark::State& state, bool allStages, bool rightBypassed)
{
  const int os = static_cast<int>(state.range(0));
  engineconfigs::Values v = allStages ? engineconfigs::AllStagesValues(os) : engineconfigs::DefaultValues();
  v[kOverSampling] = os;
  if (rightBypassed)
    v[kRBypass] = 0;
  const dsp::BlockParams params = MakeBlockParams(v.data());
  const engineconfigs::Signal in = engineconfigs::MakeSignal(kBlock * kSignalBlocks, kRate, 0.8);
  std::vector<double> out0(kBlock), out1(kBlock);
  double* outs[2] = {out0.data(), out1.data()};
  dsp::Engine engine;
  engine.Reset(kRate);
  int b = 0;
  for (auto _ : state)
  {
    const int pos = (b++ % kSignalBlocks) * kBlock;
    const double* ins[4] = {&in.ch[0][pos], &in.ch[1][pos], &in.ch[2][pos], &in.ch[3][pos]};
    engine.ProcessBlock(params, kRate, 120.0, ins, outs, kBlock);
    benchmark::DoNotOptimize(out0.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns_per_frame"] =
    benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["sub_steps"] = kSubStepsByIndex[os];
}

void BM_EngineDefaults(benchmark::State& state) { BM_Engine(state, false, false); }
void BM_EngineAllStages(benchmark::State& state) { BM_Engine(state, true, false); }
void BM_EngineDefaultsRightBypassed(benchmark::State& state) { BM_Engine(state, false, true); }
void BM_EngineAllStagesRightBypassed(benchmark::State& state) { BM_Engine(state, true, true); }

// One jitter draw computed as written, division included.
inline double PlainJitter(dsp::RandomState& rng, double depth, bool smooth)
{
  const double position = static_cast<double>(rng.Next() % 44100u) / 22050.0;
  const double u = dsp::Clamp(position, 0.0, 1.0);
  const double s = smooth ? dsp::Smooth(u) : u;
  const double m = 0.7 * (1.0 - s) + 1.3 * s;
  return m * depth + (1.0 - depth);
}

// Per strip and frame with N sub-steps: detector 2N sines and N draws; envelope N logarithms,
// N square roots, N draws; gain N square roots, N divisions, N draws; wet N draws; dry N sines,
// N draws. Per frame the meter of the linked strips (both benchmarked settings link them): two
// logarithms, two single-precision square roots and the four divisions of its scale. With the
// clipper per channel N sines, N square roots and N draws, and the divisions of the hard-clipper
// calls that change its state: three in the first call, two in the second and one in the third
// (there are only two calls with two sub-steps; further calls repeat the third one's result).
// The arguments come from the draws only and the results go to independent sums, so the calls
// can overlap as far as the processor allows: a lower bound, not a model of the engine. Each
// draw is computed as written (with its division).
void BM_Floor(benchmark::State& state)
{
  const int os = static_cast<int>(state.range(0));
  const bool clipper = state.range(1) != 0;
  const int n = kSubStepsByIndex[os];
  dsp::RandomState rng;
  double acc[4] = {0.0, 0.0, 0.0, 0.0};
  // The clipper's two jitter factors, hidden from the optimiser: with constants the compiler
  // would fold its sines and square roots away, as only two arguments are possible.
  double jitterByBit[2] = {0.9999999, 1.0000001};
  benchmark::DoNotOptimize(jitterByBit);
  for (auto _ : state)
  {
    for (int i = 0; i < kBlock; ++i)
    {
      for (int s = 0; s < 2; ++s)
      {
        for (int k = 0; k < n; ++k)
        {
          const double j1 = PlainJitter(rng, 0.09, true);
          const double j2 = PlainJitter(rng, 0.09, true);
          const double j3 = PlainJitter(rng, 0.09, true);
          const double j4 = PlainJitter(rng, 0.09, false);
          const double j5 = PlainJitter(rng, 0.09, true);
          acc[0] += std::sin(0.3 * j1) + std::sin(0.2 * j1);
          acc[1] += std::log(1.0 + 0.01 * j2) + std::sqrt((2.0 - 0.5 * j2) * (0.5 * j2));
          acc[2] += std::sqrt((2.0 - 0.5 * j3) * (0.4 * j3)) + 1.0 / (1.0 + j3);
          acc[3] += j4 + std::sin(0.1 * j5);
        }
        if (clipper)
        {
          for (int k = 0; k < n; ++k)
          {
            const double ls = jitterByBit[rng.NextBit() ? 1 : 0];
            acc[2] += std::sin(0.5 * ls) + std::sqrt((2.0 - 0.5 * ls) * (0.5 * ls));
          }
          const double x = 0.5 + 1e-9 * acc[2];
          acc[3] += (x * x * x) / 6.0 + x / (x - 0.25) + 1.0 / (x - 0.125);
          acc[3] += (x * x) / 6.0 + 1.0 / (x - 0.375);
          if (n > 2)
            acc[3] += x / 6.0;
        }
      }
      const double jm = 1.0 + 1e-3 * acc[3];
      const float mf = static_cast<float>(0.3 * jm);
      acc[1] += std::log(0.5 * jm) + std::log(0.25 * jm) + std::sqrt(mf * mf) + std::sqrt(mf * mf * 0.5f);
      acc[0] += jm / 10.0 + (jm - 0.2) / 0.8 + (jm - 0.1) / 0.1 + jm / 0.1;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns_per_frame"] =
    benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["sub_steps"] = n;
}

} // namespace

BENCHMARK(BM_EngineDefaults)->DenseRange(0, 4)->ArgName("OverSampling");
BENCHMARK(BM_EngineAllStages)->DenseRange(0, 4)->ArgName("OverSampling");
BENCHMARK(BM_EngineDefaultsRightBypassed)->DenseRange(0, 4)->ArgName("OverSampling");
BENCHMARK(BM_EngineAllStagesRightBypassed)->DenseRange(0, 4)->ArgName("OverSampling");
BENCHMARK(BM_Floor)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->ArgNames({"OverSampling", "clipper"});
