// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The LV2 bundle's instance as the LV2 benchmark and the instruction-count run drive it: no host
// features, every control at the default settings, enabled, an empty control sequence; run() over
// the caller's float buffers.

#include <cstdint>
#include <vector>

#include <lv2/core/lv2.h>

#include "bench/EngineConfigs.h"
#include "plugin/Parameters.h"

class LV2BenchInstance
{
public:
  static constexpr uint32_t kNumPorts = 57;
  static constexpr uint32_t kInL = 47, kOutL = 51, kControl = 56; // in_l, in_r, sc_l, sc_r follow kInL

  explicit LV2BenchInstance(double rate) : mControls(kNumPorts, 0.0f)
  {
    const engineconfigs::Values v = engineconfigs::DefaultValues();
    for (int i = 0; i < kNumParams; ++i)
      mControls[i] = static_cast<float>(v[i]);
    mControls[kNumParams] = 1.0f; // enabled
    const LV2_Feature* features[] = {nullptr};
    mHandle = mDescriptor->instantiate(mDescriptor, rate, "", features);
    for (uint32_t port = 0; port < kNumPorts; ++port)
      mDescriptor->connect_port(mHandle, port, &mControls[port]);
    mDescriptor->connect_port(mHandle, kControl, mEmptySequence);
    mDescriptor->activate(mHandle);
  }
  ~LV2BenchInstance()
  {
    mDescriptor->deactivate(mHandle);
    mDescriptor->cleanup(mHandle);
  }
  LV2BenchInstance(const LV2BenchInstance&) = delete;
  LV2BenchInstance& operator=(const LV2BenchInstance&) = delete;

  // One run() of frames: main left, right, side-chain left, right in; left and right out.
  void Run(float* const in[4], float* out0, float* out1, int frames)
  {
    for (uint32_t c = 0; c < 4; ++c)
      mDescriptor->connect_port(mHandle, kInL + c, in[c]);
    mDescriptor->connect_port(mHandle, kOutL, out0);
    mDescriptor->connect_port(mHandle, kOutL + 1, out1);
    mDescriptor->run(mHandle, static_cast<uint32_t>(frames));
  }

private:
  const LV2_Descriptor* mDescriptor = lv2_descriptor(0);
  LV2_Handle mHandle = nullptr;
  std::vector<float> mControls;
  alignas(8) uint64_t mEmptySequence[2] = {};
};
