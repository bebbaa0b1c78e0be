// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the wrapper benchmarks (LV2, VST3, CLAP) share: the benchmark signal rounded to float as a
// host hands it over, the two reference paths at the default settings (the engine alone, and the
// plug-in's own block in double), and the timing: the paths run in turn inside one benchmark, each
// over kTimedFrames frames, each going first in turn so that none always meets the caches the
// others left; each path's figure is the fastest of all its timings, so that the other processes
// on a shared machine, which slow some timings down, leave the minimum.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench/EngineConfigs.h"
#include "dsp/Engine.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/Tidelark.h"

namespace wrapperbench
{
inline constexpr double kRate = 48000.0;
inline constexpr int kTimedFrames = 512;
inline constexpr int kSignalFrames = kTimedFrames * 32;

// The benchmark signal (main left, right, side-chain left, right) rounded to float, and the same
// values in double.
struct FloatSignal
{
  std::vector<float> ch[4];
  std::vector<double> asDouble[4];
};

inline FloatSignal MakeFloatSignal()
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

// One path: processes kTimedFrames frames of the signal from frame pos, in the benchmark's blocks.
using Path = std::function<void(int pos)>;

// The engine alone and the plug-in's block (with its idle tick after each block when idleTick, as
// a wrapper that publishes its meters on every call runs it), in double, at the default settings.
class ReferencePaths
{
public:
  ReferencePaths(FloatSignal& in, int block, bool idleTick)
    : mIn(in), mBlock(block), mIdleTick(idleTick), mParams(MakeBlockParams(engineconfigs::DefaultValues().data()))
  {
    mEngine.Reset(kRate);
    mPlug.SetBlockSize(4096);
    mPlug.SetSampleRate(kRate);
    mPlug.OnReset();
  }

  void RunEngine(int pos)
  {
    for (int f = 0; f < kTimedFrames; f += mBlock)
    {
      const double* ins[4] = {&mIn.asDouble[0][pos + f], &mIn.asDouble[1][pos + f], &mIn.asDouble[2][pos + f],
                              &mIn.asDouble[3][pos + f]};
      double* outs[2] = {&mEngineOut[0][f], &mEngineOut[1][f]};
      mEngine.ProcessBlock(mParams, kRate, 120.0, ins, outs, mBlock);
    }
  }

  void RunPlugIn(int pos)
  {
    for (int f = 0; f < kTimedFrames; f += mBlock)
    {
      const double* mainIn[2] = {&mIn.asDouble[0][pos + f], &mIn.asDouble[1][pos + f]};
      const double* sideIn[2] = {&mIn.asDouble[2][pos + f], &mIn.asDouble[3][pos + f]};
      double* outs[2] = {&mPlugOut[0][f], &mPlugOut[1][f]};
      mPlug.ProcessBuses(mainIn, 2, sideIn, 2, outs, 2, mBlock);
      if (mIdleTick)
        mPlug.OnIdle();
    }
  }

private:
  FloatSignal& mIn;
  int mBlock;
  bool mIdleTick;
  const dsp::BlockParams mParams;
  dsp::Engine mEngine;
  Tidelark mPlug;
  std::vector<double> mEngineOut[2] = {std::vector<double>(kTimedFrames), std::vector<double>(kTimedFrames)};
  std::vector<double> mPlugOut[2] = {std::vector<double>(kTimedFrames), std::vector<double>(kTimedFrames)};
};

// Runs the paths in turn for the benchmark's iterations, each starting kTimedFrames further into
// the signal than the last; the fastest timing of each path in nanoseconds per frame.
inline std::vector<double> TimeInTurn(benchmark::State& state, const std::vector<Path>& paths)
{
  using Clock = std::chrono::steady_clock;
  std::vector<double> fastest(paths.size(), std::numeric_limits<double>::infinity());
  const size_t n = paths.size();
  int pos = 0;
  size_t turn = 0;
  for (auto _ : state)
  {
    for (size_t k = 0; k < n; ++k)
    {
      const size_t p = (turn + k) % n;
      const auto start = Clock::now();
      paths[p](pos);
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
      fastest[p] = std::min(fastest[p], ns / kTimedFrames);
    }
    ++turn;
    benchmark::ClobberMemory();
    pos = (pos + kTimedFrames) % kSignalFrames;
  }
  return fastest;
}

// The counters every wrapper benchmark reports: the engine's and the plug-in's figures, and for each
// wrapper path its figure and how much it adds to the engine and to the plug-in's block.
inline void ReportCounters(benchmark::State& state, const std::vector<std::string>& names,
                           const std::vector<double>& nsPerFrame)
{
  const double engine = nsPerFrame[0], plug = nsPerFrame[1];
  state.counters["engine_ns"] = engine;
  state.counters["plugin_ns"] = plug;
  for (size_t i = 2; i < nsPerFrame.size(); ++i)
  {
    const std::string& name = names[i - 2];
    state.counters[name + "_ns"] = nsPerFrame[i];
    state.counters[name + "_over_engine_pct"] = 100.0 * (nsPerFrame[i] / engine - 1.0);
    state.counters[name + "_over_plugin_pct"] = 100.0 * (nsPerFrame[i] / plug - 1.0);
  }
}
} // namespace wrapperbench
