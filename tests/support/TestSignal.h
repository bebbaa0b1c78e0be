// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The deterministic test program of the engine's tests and the benchmarks: a stereo signal of
// tones, bursts and noise with a side-chain pair. Framework-free.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace testsignal {

struct Signal
{
  std::vector<double> ch[4];  // main left and right, then the side-chain pair
  int frames = 0;
};

// Deterministic stereo program (tones, bursts and noise) with a side-chain pair.
inline Signal MakeSignal(int frames, double rate = 48000.0, double level = 0.8, std::uint64_t seed = 1)
{
  Signal s;
  s.frames = frames;
  for (auto& c : s.ch)
    c.resize(static_cast<std::size_t>(frames));
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  auto noise = [&x]() {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(x >> 11) * 0x1p-53 * 2.0 - 1.0;
  };
  for (int i = 0; i < frames; ++i)
  {
    const double t = i / rate;
    const double burst = (i / 2400) % 3 == 0 ? 1.0 : 0.25;
    s.ch[0][i] = level * burst * (0.6 * std::sin(2 * std::numbers::pi * 110 * t) + 0.2 * noise());
    s.ch[1][i] = level * burst * (0.5 * std::sin(2 * std::numbers::pi * 165 * t + 1.0) + 0.2 * noise());
    s.ch[2][i] = level * 0.7 * std::sin(2 * std::numbers::pi * 55 * t);
    s.ch[3][i] = level * 0.3 * noise();
  }
  return s;
}

} // namespace testsignal
