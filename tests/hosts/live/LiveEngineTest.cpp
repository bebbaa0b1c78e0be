// SPDX-License-Identifier: GPL-3.0-or-later
// The work of tidelark live's audio callback (LiveEngine): on its own thread it allocates nothing,
// takes no mutex and writes nothing while the user-interface thread turns the controls and
// publishes the meters, whatever the blocks, channels and input; a file played in a loop comes
// out as the same audio run through an instance block by block; and the side-chain ports' key
// reaches the instance's side-chain inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "hosts/cli/LiveEngine.h"
#include "plugin/Parameters.h"
#include "plugin/Tidelark.h"
#include "tests/support/AudioPathProbe.h"

namespace
{
constexpr int kMaxBlock = 256;

AudioBuffer MonoLoop(size_t frames)
{
  AudioBuffer loop;
  loop.sampleRateHz = 48000;
  loop.channels.assign(1, std::vector<double>(frames));
  for (size_t i = 0; i < frames; ++i)
    loop.channels[0][i] = 0.9 * std::sin(0.05 * static_cast<double>(i)) * (i % 200 < 100 ? 1.0 : 0.2);
  return loop;
}

std::unique_ptr<Tidelark> MakeInstance()
{
  auto plug = std::make_unique<Tidelark>();
  plug->SetParamDirect(kLThreshold, 20);
  return plug;
}

TEST(LiveEngine, TheAudioThreadNeitherAllocatesNorLocksNorWrites)
{
  const auto plug = MakeInstance();
  const AudioBuffer loop = MonoLoop(1000); // shorter than a few blocks: the loop wraps inside blocks
  LiveEngine fromFile(*plug, &loop);
  LiveEngine fromInput(*plug, nullptr);
  fromFile.Prepare(48000, kMaxBlock);
  fromInput.Prepare(48000, kMaxBlock);

  // Sized here, before the audio thread starts, as the backend sizes its own buffers.
  constexpr int kLongest = 3 * kMaxBlock + 5; // longer than the prepared block: processed in pieces
  std::vector<float> in0(kLongest, 0.25f), in1(kLongest, -0.5f);
  std::vector<float> out0(kLongest), out1(kLongest), out2(kLongest);
  const float* ins[] = {in0.data(), in1.data()};
  float* outs[] = {out0.data(), out1.data(), out2.data()};

  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int b = 0; b < 3000; ++b)
    {
      const int frames = b % 7 == 0 ? kLongest : 1 + (b * 37) % kMaxBlock;
      AudioPathProbe::Scope audioPath;
      if (b % 2)
        fromFile.Process({.sideChain = ins, .nSideChain = b % 3, .out = outs, .nOut = 1 + b % 3}, frames);
      else // no input, a mono one, a stereo one; the same for the side-chain, in other combinations
        fromInput.Process(
          {.in = ins, .nIn = b % 3, .sideChain = ins, .nSideChain = (b / 2) % 3, .out = outs, .nOut = 1 + b % 3},
          frames);
    }
    done.store(true);
  });
  // The user-interface thread meanwhile: controls turned through the editor's path, and the
  // timer that publishes the meters and delivers the host's changes to the editor.
  for (int tick = 0; !done.load(); ++tick)
  {
    plug->SetParameterValue(kLThreshold, (tick % 37) / 36.0);
    plug->SetParameterValue(kOverSampling, (tick % 5) / 4.0);
    plug->SetParameterValue(kChannelLink, tick % 2);
    plug->SetParameterValue(kPower, tick % 29 == 28 ? 0.0 : 1.0);
    plug->OnTimerTick();
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_EQ(AudioPathProbe::Allocations(), 0);
  EXPECT_EQ(AudioPathProbe::Locks(), 0);
  EXPECT_EQ(AudioPathProbe::Writes(), 0);
}

TEST(LiveEngine, PlaysAFileInALoopAsTheInstanceWouldProcessItBlockByBlock)
{
  const AudioBuffer loop = MonoLoop(1000);
  const auto live = MakeInstance();
  LiveEngine engine(*live, &loop);
  engine.Prepare(48000, kMaxBlock);
  const auto direct = MakeInstance();
  direct->SetBlockSize(kMaxBlock);
  direct->SetChannelConnections(kInput, 2);
  direct->SetChannelConnections(kOutput, 2);
  direct->SetSampleRate(48000);
  direct->OnReset();

  // Callbacks of odd sizes, some longer than the block size, over several passes of the loop.
  const int sizes[] = {100, 300, 700, 256, 1, 643};
  size_t position = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const int size : sizes)
    {
      std::vector<float> left(static_cast<size_t>(size)), right(static_cast<size_t>(size));
      float* outs[] = {left.data(), right.data()};
      engine.Process({.out = outs, .nOut = 2}, size);
      // The same frames through the other instance: the mono file on both inputs, the loop
      // continued from its start, in the pieces the engine makes of a long callback.
      for (int done = 0; done < size;)
      {
        const int n = std::min(size - done, kMaxBlock);
        std::vector<double> in(static_cast<size_t>(n)), outL(static_cast<size_t>(n)), outR(static_cast<size_t>(n));
        for (auto& sample : in)
        {
          sample = loop.channels[0][position];
          position = (position + 1) % loop.NFrames();
        }
        const double* ins[] = {in.data(), in.data()};
        double* directOuts[] = {outL.data(), outR.data()};
        direct->ProcessBuses(ins, 2, nullptr, 0, directOuts, 2, n);
        for (int i = 0; i < n; ++i)
        {
          ASSERT_EQ(left[static_cast<size_t>(done + i)], static_cast<float>(outL[static_cast<size_t>(i)]));
          ASSERT_EQ(right[static_cast<size_t>(done + i)], static_cast<float>(outR[static_cast<size_t>(i)]));
        }
        done += n;
      }
    }
}

TEST(LiveEngine, TheSideChainKeyReachesTheInstancesSideChainInputs)
{
  // The left strip keyed by "ext 1" only, the right by "ext 2" only, with the channels apart.
  const auto makeKeyed = [] {
    auto plug = MakeInstance();
    plug->SetParamDirect(kLinkChannelControls, 0);
    plug->SetParamDirect(kChannelLink, 1);
    for (const int blend : {kLSidechainBlend, kRSidechainBlend})
      plug->SetParamDirect(blend, 100);
    plug->SetParamDirect(kRThreshold, 20);
    return plug;
  };
  constexpr int kFrames = 4 * kMaxBlock;
  std::vector<float> music(kFrames), keyL(kFrames), keyR(kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    music[static_cast<size_t>(i)] = 0.3f * static_cast<float>(std::sin(0.02 * i));
    keyL[static_cast<size_t>(i)] = i % 300 < 150 ? 0.9f : 0.0f;
    keyR[static_cast<size_t>(i)] = i % 500 < 100 ? 0.8f : 0.0f;
  }
  const float* ins[] = {music.data(), music.data()};
  const float* keys[] = {keyL.data(), keyR.data()};

  // Through the engine with the key, and without it (silence on the side-chain).
  const auto run = [&](int nSideChain) {
    const auto live = makeKeyed();
    LiveEngine engine(*live, nullptr);
    engine.Prepare(48000, kMaxBlock);
    std::vector<float> left(kFrames), right(kFrames);
    float* outs[] = {left.data(), right.data()};
    engine.Process({.in = ins, .nIn = 2, .sideChain = keys, .nSideChain = nSideChain, .out = outs, .nOut = 2},
                   kFrames);
    return std::array<std::vector<float>, 2>{left, right};
  };
  const auto [left, right] = run(2);
  const auto [unkeyedLeft, unkeyedRight] = run(0);

  const auto direct = makeKeyed();
  direct->SetBlockSize(kMaxBlock);
  direct->SetChannelConnections(kInput, 4);
  direct->SetChannelConnections(kOutput, 2);
  direct->SetSampleRate(48000);
  direct->OnReset();
  std::vector<double> in(kFrames), scL(kFrames), scR(kFrames), outL(kFrames), outR(kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    in[static_cast<size_t>(i)] = music[static_cast<size_t>(i)];
    scL[static_cast<size_t>(i)] = keyL[static_cast<size_t>(i)];
    scR[static_cast<size_t>(i)] = keyR[static_cast<size_t>(i)];
  }
  const double* directIns[] = {in.data(), in.data()};
  const double* directKeys[] = {scL.data(), scR.data()};
  double* directOuts[] = {outL.data(), outR.data()};
  direct->ProcessBuses(directIns, 2, directKeys, 2, directOuts, 2, kFrames);
  for (size_t i = 0; i < kFrames; ++i)
  {
    ASSERT_EQ(left[i], static_cast<float>(outL[i])) << i;
    ASSERT_EQ(right[i], static_cast<float>(outR[i])) << i;
  }
  EXPECT_NE(left, unkeyedLeft) << "the key did not reach the left strip";
  EXPECT_NE(right, unkeyedRight) << "the key did not reach the right strip";
}
} // namespace
