// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for driving the engine in tests: the settings (tests/dsp/EngineSettings.h), the test
// signal (tests/support/TestSignal.h) and a renderer that splits a signal into blocks.

#include <cstring>
#include <vector>

#include "dsp/BlockParams.h"
#include "dsp/Engine.h"
#include "tests/dsp/EngineSettings.h"
#include "tests/support/TestSignal.h"

namespace dsptest {

using testsignal::MakeSignal;
using testsignal::Signal;

struct Output
{
  std::vector<double> ch[2];
};

// Renders a signal through the engine with the given block sizes, cycled until the signal ends.
inline Output Render(dsp::Engine& engine, const dsp::BlockParams& params, const Signal& in,
                     const std::vector<int>& blocks, double rate = 48000.0, double tempo = 120.0)
{
  Output out;
  out.ch[0].resize(static_cast<std::size_t>(in.frames));
  out.ch[1].resize(static_cast<std::size_t>(in.frames));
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
inline Output RenderFresh(const dsp::BlockParams& params, const Signal& in, double rate = 48000.0,
                          double tempo = 120.0)
{
  dsp::Engine engine;
  engine.Reset(rate);
  return Render(engine, params, in, {512}, rate, tempo);
}

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

inline bool SameBits(const Output& a, const Output& b) { return SameBits(a.ch[0], b.ch[0]) && SameBits(a.ch[1], b.ch[1]); }

} // namespace dsptest
