// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The work of tidelark live's audio callback: one block of the sound card's input (or of a file
// held in memory, played in a loop) through the instance and out to the sound card, in 32-bit
// float as the backends deliver it. Every buffer is sized by Prepare for the largest block, so
// Process allocates nothing, takes no lock and does no I/O; parameter changes and meters pass
// through the instance's own lock-free paths (atomic parameter values, the meter publisher).

#include <cstddef>
#include <vector>

#include "hosts/cli/AudioBuffer.h"

class Tidelark;

// One callback's buffers: non-interleaved channels of 32-bit float, each of the callback's frames.
struct LiveBlockIo
{
  const float* const* in = nullptr; // the live input: none is silence, a mono one feeds both inputs
  int nIn = 0;
  const float* const* sideChain = nullptr; // the side-chain key ("ext 1", "ext 2"): none is silence
  int nSideChain = 0;
  float* const* out = nullptr; // the first two get the instance's outputs, a single one the left
  int nOut = 0;                // output, any further silence
};

class LiveEngine
{
public:
  // loop: the audio to play in a loop (one or two channels, kept in memory), or null to process
  // the live input. Both must outlive the engine.
  LiveEngine(Tidelark& plug, const AudioBuffer* loop);

  // Setup thread, before the stream starts: the stream's rate and largest block; sets the
  // instance up as a host does (two inputs and the side-chain pair, two outputs, rate, block
  // size) and resets it.
  void Prepare(double sampleRateHz, int maxBlockFrames);

  // Audio thread: nFrames of io's inputs through the instance into its outputs. Longer blocks
  // than the prepared one are processed in pieces; before Prepare, silence.
  void Process(const LiveBlockIo& io, int nFrames);

  int MaxBlockFrames() const { return mMaxBlock; }

private:
  void FillFromLoop(int nFrames);
  // Up to two channels of source from offset into buffers; a mono source fills both when
  // monoToBoth, else the second is silent; none leaves both silent.
  static void FillFrom(const float* const* source, int nSource, bool monoToBoth, int offset, int nFrames,
                       std::vector<double> (&buffers)[2]);

  Tidelark& mPlug;
  const AudioBuffer* mLoop;
  int mMaxBlock = 0;
  size_t mLoopPosition = 0;
  std::vector<double> mIn[2];
  std::vector<double> mSideChain[2];
  std::vector<double> mOut[2];
};
