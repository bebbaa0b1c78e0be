// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/LiveEngine.h"

#include <algorithm>

#include "framework/plug/IPlugProcessor.h"
#include "plugin/Tidelark.h"

LiveEngine::LiveEngine(Tidelark& plug, const AudioBuffer* loop) : mPlug(plug), mLoop(loop) {}

void LiveEngine::Prepare(double sampleRateHz, int maxBlockFrames)
{
  // Clamped to at least one frame, so a zero mMaxBlock in Process can only mean "not prepared". It
  // also stops a zero-frame block from leaving Process's loop stuck at n = 0.
  mMaxBlock = std::max(maxBlockFrames, 1);
  for (int c = 0; c < 2; ++c)
  {
    mIn[c].assign(static_cast<size_t>(mMaxBlock), 0.0);
    mSideChain[c].assign(static_cast<size_t>(mMaxBlock), 0.0);
    mOut[c].assign(static_cast<size_t>(mMaxBlock), 0.0);
  }
  mLoopPosition = 0;
  mPlug.SetBlockSize(mMaxBlock);
  // Four input channels: the two main inputs followed by the side-chain pair. This matches the 2 +
  // 2 buffers that Process hands to ProcessBuses.
  mPlug.SetChannelConnections(kInput, 4);
  mPlug.SetChannelConnections(kOutput, 2);
  mPlug.SetSampleRate(sampleRateHz);
  mPlug.OnReset();
}

void LiveEngine::FillFromLoop(int nFrames)
{
  const size_t length = mLoop->NFrames();
  // An empty loop plays silence; returning here also keeps the modulo below from dividing by zero.
  if (length == 0)
  {
    for (auto& channel : mIn)
      std::fill_n(channel.begin(), nFrames, 0.0);
    return;
  }
  const int nChannels = mLoop->NChannels();
  for (int done = 0; done < nFrames;)
  {
    // Up to the loop's end, then on from its start.
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(nFrames - done), length - mLoopPosition));
    // A mono loop feeds both inputs: for c = 1 with one channel, min(1, 0) reads channel 0.
    for (int c = 0; c < 2; ++c)
    {
      const auto& source = mLoop->channels[static_cast<size_t>(std::min(c, nChannels - 1))];
      std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(mLoopPosition), n, mIn[c].begin() + done);
    }
    done += n;
    // Example: length 1000, position 900, 256 frames asked. The first pass copies 100 frames and
    // wraps the position to 0; the second copies 156 and leaves it at 156.
    mLoopPosition = (mLoopPosition + static_cast<size_t>(n)) % length;
  }
}

void LiveEngine::FillFrom(const float* const* source, int nSource, bool monoToBoth, int offset, int nFrames,
                          std::vector<double> (&buffers)[2])
{
  for (int c = 0; c < 2; ++c)
  {
    // With monoToBoth and one source, c = 1 reads source[0]; without it, from = 1 is past nSource
    // and gets silence. With nSource 0, min(c, -1) gives -1, which is silent too.
    const int from = monoToBoth ? std::min(c, nSource - 1) : c;
    if (!source || from >= nSource || from < 0)
      std::fill_n(buffers[c].begin(), nFrames, 0.0);
    else
      std::copy_n(source[from] + offset, nFrames, buffers[c].begin());
  }
}

void LiveEngine::Process(const LiveBlockIo& io, int nFrames)
{
  if (mMaxBlock == 0) // not prepared: nothing to process with
  {
    for (int c = 0; c < io.nOut; ++c)
      std::fill_n(io.out[c], std::max(nFrames, 0), 0.0f);
    return;
  }
  for (int done = 0; done < nFrames;)
  {
    // Example: 600 frames with mMaxBlock 256 run as pieces of 256, 256 and 88. done offsets both
    // the io buffers and the loop fill.
    const int n = std::min(nFrames - done, mMaxBlock);
    if (mLoop)
      FillFromLoop(n);
    else
      FillFrom(io.in, io.nIn, true, done, n, mIn);
    FillFrom(io.sideChain, io.nSideChain, false, done, n, mSideChain);
    const double* ins[2] = {mIn[0].data(), mIn[1].data()};
    const double* sideChain[2] = {mSideChain[0].data(), mSideChain[1].data()};
    double* outs[2] = {mOut[0].data(), mOut[1].data()};
    mPlug.ProcessBuses(ins, 2, sideChain, 2, outs, 2, n);
    for (int c = 0; c < io.nOut; ++c)
    {
      float* destination = io.out[c] + done;
      // Only two instance outputs exist, so any further device channels get silence.
      if (c < 2)
        std::transform(mOut[c].begin(), mOut[c].begin() + n, destination,
                       [](double v) { return static_cast<float>(v); });
      else
        std::fill_n(destination, n, 0.0f);
    }
    done += n;
  }
}
