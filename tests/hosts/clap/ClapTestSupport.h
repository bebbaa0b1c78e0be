// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the CLAP host tests share: the built plug-in's path, a render through the test host in
// blocks with changes at absolute frames, and the same render by the core held directly.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "plugin/Tidelark.h"
#include "tests/hosts/clap/ClapHost.h"

constexpr double kRate = 48000.0;
constexpr uint32_t kMaxFrames = 512;

// Stereo audio, one vector per channel.
using Stereo = std::vector<std::vector<double>>;

// A parameter change at an absolute frame of a render.
struct Change
{
  size_t frame;
  clap_id id;
  double value;
};

// Changes as events for a flush (no frames).
inline std::vector<ClapParamEvent> AsEvents(const std::vector<Change>& changes)
{
  std::vector<ClapParamEvent> events;
  for (const Change& c : changes)
    events.push_back({0, c.id, c.value});
  return events;
}

// The first nFrames of a signal.
inline Stereo Head(const Stereo& signal, size_t nFrames)
{
  return {std::vector<double>(signal[0].begin(), signal[0].begin() + nFrames),
          std::vector<double>(signal[1].begin(), signal[1].begin() + nFrames)};
}

// The signal through an active instance in blocks of blockSize (64-bit buffers), each change
// sent as an event at its frame within its block; the tempo (0: none) with every block.
inline Stereo RenderClap(ClapInstance& instance, const Stereo& in, uint32_t blockSize,
                         const std::vector<Change>& changes = {}, double tempo = 0.0, const Stereo* sideChain = nullptr)
{
  const size_t n = in[0].size();
  Stereo out(2, std::vector<double>(n, 0.0));
  for (size_t start = 0; start < n; start += blockSize)
  {
    const auto frames = static_cast<uint32_t>(std::min<size_t>(blockSize, n - start));
    std::vector<ClapParamEvent> events;
    for (const Change& c : changes)
    {
      if (c.frame >= start && c.frame < start + frames)
        events.push_back({static_cast<uint32_t>(c.frame - start), c.id, c.value});
    }
    std::vector<const double*> sc(sideChain ? 2 : 0);
    for (size_t ch = 0; ch < sc.size(); ++ch)
      sc[ch] = (*sideChain)[ch].data() + start;
    instance.Process64({in[0].data() + start, in[1].data() + start}, sc,
                       {out[0].data() + start, out[1].data() + start}, frames, events, tempo);
  }
  return out;
}

// The same render by a Tidelark held directly: its processor in pieces of at most kMaxFrames,
// each change applied at its frame as a host change (value, then the coupling).
class CoreRenderer
{
public:
  explicit CoreRenderer(double tempo = 0.0)
  {
    mPlug.SetBlockSize(static_cast<int>(kMaxFrames));
    mPlug.SetChannelConnections(kInput, mPlug.MaxNChannels(kInput));
    mPlug.SetChannelConnections(kOutput, mPlug.MaxNChannels(kOutput));
    mPlug.SetSampleRate(kRate);
    mPlug.OnReset();
    if (tempo > 0.0)
      mPlug.SetTimeInfo(ITimeInfo{tempo});
  }

  void Reset() { mPlug.OnReset(); }

  Stereo Render(const Stereo& in, const std::vector<Change>& changes = {}, const Stereo* sideChain = nullptr)
  {
    const size_t n = in[0].size();
    Stereo out(2, std::vector<double>(n, 0.0));
    size_t done = 0;
    auto processTo = [&](size_t to) {
      if (to <= done)
        return;
      const double* mainIn[] = {in[0].data() + done, in[1].data() + done};
      const double* scIn[] = {sideChain ? (*sideChain)[0].data() + done : nullptr,
                              sideChain ? (*sideChain)[1].data() + done : nullptr};
      double* outs[] = {out[0].data() + done, out[1].data() + done};
      mPlug.ProcessBuses(mainIn, 2, scIn, 2, outs, 2, static_cast<int>(to - done));
      done = to;
    };
    for (const Change& c : changes)
    {
      processTo(c.frame);
      mPlug.GetParam(static_cast<int>(c.id))->Set(c.value);
      mPlug.OnParamChange(static_cast<int>(c.id), kHost);
    }
    processTo(n);
    return out;
  }

private:
  Tidelark mPlug;
};

inline Stereo RenderCore(const Stereo& in, const std::vector<Change>& changes = {}, double tempo = 0.0,
                         const Stereo* sideChain = nullptr)
{
  return CoreRenderer(tempo).Render(in, changes, sideChain);
}
