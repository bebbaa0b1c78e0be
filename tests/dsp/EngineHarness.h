#pragma once
// Helpers for driving the engine in tests: the shared configurations and test signal
// (bench/EngineConfigs.h) and a renderer that splits a signal into blocks.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/EngineConfigs.h"
#include "dsp/Engine.h"
#include "plugin/BlockSnapshot.h"
#include "plugin/Parameters.h"

namespace dsptest {

using engineconfigs::AllStagesValues;
using engineconfigs::DefaultValues;
using engineconfigs::MakeSignal;
using engineconfigs::SetBothStrips;
using engineconfigs::Signal;
using engineconfigs::Values;

struct Output
{
  std::vector<double> ch[2];
};

// Renders a signal through the engine with the given block sizes, cycled until the signal ends.
inline Output Render(dsp::Engine& engine, const Values& values, const Signal& in, const std::vector<int>& blocks,
                     double rate = 48000.0, double tempo = 120.0)
{
  Output out;
  out.ch[0].resize(static_cast<std::size_t>(in.frames));
  out.ch[1].resize(static_cast<std::size_t>(in.frames));
  const dsp::BlockParams params = MakeBlockParams(values.data());
  int pos = 0;
  std::size_t b = 0;
  while (pos < in.frames)
  {
    int n = blocks[b++ % blocks.size()];
    if (n > in.frames - pos)
      n = in.frames - pos;
    const double* ins[4] = {in.ch[0].data() + pos, in.ch[1].data() + pos, in.ch[2].data() + pos,
                            in.ch[3].data() + pos};
    double* outs[2] = {out.ch[0].data() + pos, out.ch[1].data() + pos};
    engine.ProcessBlock(params, rate, tempo, ins, outs, n);
    pos += n;
  }
  return out;
}

// A freshly reset engine rendering a whole signal in blocks of 512.
inline Output RenderFresh(const Values& values, const Signal& in, double rate = 48000.0, double tempo = 120.0)
{
  dsp::Engine engine;
  engine.Reset(rate);
  return Render(engine, values, in, {512}, rate, tempo);
}

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

inline bool SameBits(const Output& a, const Output& b) { return SameBits(a.ch[0], b.ch[0]) && SameBits(a.ch[1], b.ch[1]); }

} // namespace dsptest
