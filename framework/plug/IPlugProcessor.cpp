// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plug/IPlugProcessor.h"

#include <algorithm>

#include "framework/plug/ChannelIO.h"

namespace
{
constexpr int kDefaultBlockSize = 1024;
constexpr int kMainInputs = 2; // inputs 0 and 1; the side-chain starts after them
} // namespace

IPlugProcessor::IPlugProcessor(int nInChannels, int nOutChannels)
  : mNInChannels(nInChannels)
  , mNOutChannels(nOutChannels)
  , mNInConnected(nInChannels)
  , mNOutConnected(nOutChannels)
  , mInPtrs(static_cast<size_t>(nInChannels))
  , mOutPtrs(static_cast<size_t>(nOutChannels))
{
  // Sizes the silence and scratch buffers at once, so ProcessBuses has somewhere to point
  // unconnected channels before the host sets a block size.
  SetBlockSize(kDefaultBlockSize);
}

namespace
{
std::vector<IOConfig> Configs(std::string_view channelIOStr)
{
  return ParseChannelIOStr(channelIOStr).value_or(std::vector<IOConfig>{});
}
} // namespace

// The string is parsed twice, once for each channel count.
IPlugProcessor::IPlugProcessor(std::string_view channelIOStr)
  : IPlugProcessor(MaxNInChannels(Configs(channelIOStr)), MaxNOutChannels(Configs(channelIOStr)))
{
}

IPlugProcessor::~IPlugProcessor() = default;

int IPlugProcessor::NChannelsConnected(ERoute dir) const
{
  return dir == kInput ? mNInConnected : mNOutConnected;
}

bool IPlugProcessor::IsChannelConnected(ERoute dir, int chIdx) const
{
  return chIdx >= 0 && chIdx < NChannelsConnected(dir);
}

void IPlugProcessor::SetBlockSize(int blockSize)
{
  // At least 1, so a zero or negative request still gives one-sample buffers and ProcessBuses
  // always advances.
  mBlockSize = std::max(1, blockSize);
  mSilence.assign(static_cast<size_t>(mBlockSize), 0.0);
  // One scratch buffer per output channel; rebuilt on every call, so this allocates and belongs on
  // the setup thread.
  mScratch.assign(static_cast<size_t>(mNOutChannels), std::vector<double>(static_cast<size_t>(mBlockSize), 0.0));
}

void IPlugProcessor::SetChannelConnections(ERoute dir, int nConnected)
{
  // Clamped to [0, MaxNChannels(dir)]: asking for 5 connected inputs on a 2-input processor gives
  // 2.
  const int most = MaxNChannels(dir);
  (dir == kInput ? mNInConnected : mNOutConnected) = std::clamp(nConnected, 0, most);
}

void IPlugProcessor::ProcessBuses(const double* const* mainIn, int nMainIn, const double* const* sideChainIn,
                                  int nSideChainIn, double* const* outputs, int nOutputs, int nFrames)
{
  // Runs while frames remain; with nFrames of zero or less it runs once with n = 0, so
  // ProcessBlock is still called, and the break below ends it.
  for (int done = 0; done < nFrames || (nFrames <= 0 && done == 0);)
  {
    // Pieces are at most mBlockSize long: 2500 frames with a block size of 1024 give pieces of
    // 1024, 1024 and 452.
    const int n = std::min(std::max(nFrames - done, 0), mBlockSize);
    double* silence = mSilence.data();
    for (int ch = 0; ch < mNInChannels; ++ch)
    {
      const double* src = nullptr;
      // Channels 0 and 1 come from the main bus; channel 2 onward from side-chain index ch - 2.
      if (ch < kMainInputs)
      {
        if (mainIn && ch < nMainIn)
          src = mainIn[ch];
      }
      else if (sideChainIn && ch - kMainInputs < nSideChainIn)
      {
        src = sideChainIn[ch - kMainInputs];
      }
      // A real buffer is offset by done, so each piece reads its own frames; silence needs no
      // offset, being all zeros and mBlockSize long.
      mInPtrs[ch] = src ? const_cast<double*>(src) + done : silence;
    }
    for (int ch = 0; ch < mNOutChannels; ++ch)
    {
      double* dst = (outputs && ch < nOutputs) ? outputs[ch] : nullptr;
      // Outputs without a buffer write into scratch, which each piece overwrites and nothing reads
      // back.
      mOutPtrs[ch] = dst ? dst + done : mScratch[ch].data();
    }
    ProcessBlock(mInPtrs.data(), mOutPtrs.data(), n);
    if (n == 0)
      break;
    done += n;
  }
}
