// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of the ports: one control input per parameter, the host's enable switch, the main
// and side-chain audio inputs, the audio outputs, the latency report, the published values and
// the atom input for the host's transport.

#include <cstdint>

struct LV2PortLayout
{
  static constexpr int kNumChannels = 2;

  int nParams = 0;
  int nOutputValues = 0;

  int Enabled() const { return nParams; }
  int MainIn(int ch) const { return nParams + 1 + ch; }
  int SideChainIn(int ch) const { return nParams + 1 + kNumChannels + ch; }
  int Out(int ch) const { return nParams + 1 + 2 * kNumChannels + ch; }
  int Latency() const { return nParams + 1 + 3 * kNumChannels; }
  int OutputValue(int i) const { return Latency() + 1 + i; }
  int Control() const { return OutputValue(nOutputValues); }
  int NPorts() const { return Control() + 1; }
};
