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

class LiveEngine
{
public:
  // loop: the audio to play in a loop (one or two channels, kept in memory), or null to process
  // the live input. Both must outlive the engine.
  LiveEngine(Tidelark& plug, const AudioBuffer* loop);

  // Setup thread, before the stream starts: the stream's rate and largest block; sets the
  // instance up as a host does (two inputs, two outputs, rate, block size) and resets it.
  void Prepare(double sampleRateHz, int maxBlockFrames);

  // Audio thread: nFrames of in (nIn non-interleaved channels; a mono input feeds both of the
  // instance's inputs, none feeds silence) through the instance into out (nOut channels: the
  // first two get the instance's outputs, a single one the left output, any further silence).
  // Longer blocks than the prepared one are processed in pieces; before Prepare, silence.
  void Process(const float* const* in, int nIn, float* const* out, int nOut, int nFrames);

  int MaxBlockFrames() const { return mMaxBlock; }

private:
  void FillFromLoop(int nFrames);
  void FillFromInput(const float* const* in, int nIn, int offset, int nFrames);

  Tidelark& mPlug;
  const AudioBuffer* mLoop;
  int mMaxBlock = 0;
  size_t mLoopPosition = 0;
  std::vector<double> mIn[2];
  std::vector<double> mOut[2];
};
