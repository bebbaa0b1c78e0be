// SPDX-License-Identifier: GPL-3.0-or-later
// process() under the real-time probe: no allocation, lock or write on the audio thread, in
// 32- and 64-bit samples, with parameter changes at offsets, the host's bypass toggled, the
// side-chain bus fed, and a block longer than the largest announced.

#include <vector>

#include <gtest/gtest.h>

#include "plugin/Parameters.h"
#include "tests/hosts/vst3/Vst3TestHost.h"
#include "tests/support/AudioPathProbe.h"

// The factory whose entry points are linked into the test binary itself. Handing it to Vst3Module
// loads no library, so no ModuleEntry or ModuleExit is called around it.
extern "C" void* GetPluginFactory();

TEST(Vst3RealTimeSafety, ProcessNeitherAllocatesNorLocksNorWrites)
{
  constexpr int kMaxBlock = 256;
  // 768 frames, three times the 256 announced to setup_processing, so every call below is longer
  // than the largest block announced.
  constexpr int kFrames = 3 * kMaxBlock;
  Vst3Module module(&GetPluginFactory);
  for (const int32_t sampleSize : {V3_SAMPLE_32, V3_SAMPLE_64})
  {
    SCOPED_TRACE(sampleSize == V3_SAMPLE_32 ? "32-bit" : "64-bit");
    Vst3TestInstance host(module, 48000.0, kMaxBlock, sampleSize);
    // One contiguous buffer of 6 × 768 samples is cut into six channels: 0–1 main input, 2–3 side
    // chain, 4–5 output. The 0.25 fill keeps the inputs from being silent. Both sample types are
    // allocated here, before the probe's scope opens.
    std::vector<float> f32(6 * kFrames, 0.25f);
    std::vector<double> f64(6 * kFrames, 0.25);
    float* p32[6];
    double* p64[6];
    for (int i = 0; i < 6; ++i)
    {
      p32[i] = f32.data() + i * kFrames;
      p64[i] = f64.data() + i * kFrames;
    }
    v3_audio_bus_buffers inputs[2]{};
    v3_audio_bus_buffers outputs[1]{};
    inputs[0].num_channels = inputs[1].num_channels = outputs[0].num_channels = 2;
    if (sampleSize == V3_SAMPLE_64)
    {
      inputs[0].channel_buffers_64 = p64;
      inputs[1].channel_buffers_64 = p64 + 2;
      outputs[0].channel_buffers_64 = p64 + 4;
    }
    else
    {
      inputs[0].channel_buffers_32 = p32;
      inputs[1].channel_buffers_32 = p32 + 2;
      outputs[0].channel_buffers_32 = p32 + 4;
    }
    ParamChanges changes;
    changes.Add(kClip, 3, 0.5);
    changes.Add(kLThreshold, 100, 0.9);
    // A second point for kLThreshold joins that ID's existing queue rather than opening a new one;
    // offset 700 lies past the announced 256 but inside the 768-frame block.
    changes.Add(kLThreshold, 700, 0.1);
    changes.Add(kOverSampling, 300, 0.5);
    changes.Add(0x00100000, 400, 1.0); // bypass on, then off
    changes.Add(0x00100000, 500, 0.0);
    changes.Add(kLSidechainBlend, 0, 1.0);
    v3_process_context ctx{};
    ctx.state = V3_PROCESS_CTX_TEMPO_VALID;
    ctx.bpm = 133.0;
    v3_process_data data{};
    data.symbolic_sample_size = sampleSize;
    data.nframes = kFrames;
    data.num_input_buses = 2;
    data.num_output_buses = 1;
    data.inputs = inputs;
    data.outputs = outputs;
    data.input_params = changes.Get();
    data.ctx = &ctx;
    v3_audio_processor** p = host.Processor();
    v3_result result = V3_FALSE;
    {
      // Only calls inside this scope are counted. The same data and the same change queues are
      // delivered four times, and result keeps only the fourth call's return.
      AudioPathProbe::Scope audioPath;
      for (int i = 0; i < 4; ++i)
        result = v3_cpp_obj(p)->process(p, &data);
    }
    EXPECT_EQ(result, V3_OK);
    EXPECT_EQ(AudioPathProbe::Allocations(), 0);
    EXPECT_EQ(AudioPathProbe::Locks(), 0);
    EXPECT_EQ(AudioPathProbe::Writes(), 0);
  }
}
