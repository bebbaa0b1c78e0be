// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The processing side of a plug-in: sample rate, block size, channel connections,
// host time information, and the block and reset callbacks.

#include <atomic>
#include <string_view>
#include <vector>

enum ERoute { kInput = 0, kOutput = 1 };

struct ITimeInfo
{
  double mTempo = 120.0; // beats per minute; 120 until the host gives a tempo
};

class IPlugProcessor
{
public:
  IPlugProcessor(int nInChannels, int nOutChannels);
  // As many input and output channels as the largest configuration of the plug-in's channel I/O
  // string (see ChannelIO.h) has; none for a malformed string.
  explicit IPlugProcessor(std::string_view channelIOStr);
  virtual ~IPlugProcessor();

  // Audio thread: process nFrames of every input channel into every output channel.
  // All pointers are valid for nFrames samples.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) = 0;
  // Setup thread, never during ProcessBlock: the processing state must start afresh.
  virtual void OnReset() {}

  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  int GetBlockSize() const { return mBlockSize; }
  int MaxNChannels(ERoute dir) const { return dir == kInput ? mNInChannels : mNOutChannels; }
  int NChannelsConnected(ERoute dir) const;
  bool IsChannelConnected(ERoute dir, int chIdx) const;
  ITimeInfo GetTimeInfo() const { return {GetTempo()}; }
  // The host tempo in beats per minute.
  double GetTempo() const { return mTempo.load(std::memory_order_relaxed); }

  // ---- Called by the host layer ----
  // Setup thread: rate, largest block and connected channels; sizes the silent and scratch
  // buffers that stand in for unconnected channels.
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate, std::memory_order_relaxed); }
  void SetBlockSize(int blockSize);
  void SetChannelConnections(ERoute dir, int nConnected);
  // Setup thread, for a host layer that connects every channel: block size, channels and rate set,
  // then the processing started afresh (OnReset).
  void PrepareAllChannels(double sampleRate, int maxBlock)
  {
    SetBlockSize(maxBlock);
    SetChannelConnections(kInput, MaxNChannels(kInput));
    SetChannelConnections(kOutput, MaxNChannels(kOutput));
    SetSampleRate(sampleRate);
    OnReset();
  }
  // Any host thread.
  void SetTimeInfo(const ITimeInfo& timeInfo) { mTempo.store(timeInfo.mTempo, std::memory_order_relaxed); }

  // Audio thread: maps the host's buses onto the processor's channels and calls ProcessBlock.
  // Main input channels fill inputs 0 and 1, side-chain channels inputs 2 and 3; a channel
  // with no buffer reads silence, and an output with no buffer goes to scratch. Blocks
  // longer than the block size are processed in pieces.
  void ProcessBuses(const double* const* mainIn, int nMainIn, const double* const* sideChainIn, int nSideChainIn,
                    double* const* outputs, int nOutputs, int nFrames);

private:
  int mNInChannels;
  int mNOutChannels;
  int mNInConnected;
  int mNOutConnected;
  int mBlockSize = 0;
  std::atomic<double> mSampleRate{44100.0};
  std::atomic<double> mTempo{ITimeInfo{}.mTempo};
  std::vector<double> mSilence;
  std::vector<std::vector<double>> mScratch;
  std::vector<double*> mInPtrs;
  std::vector<double*> mOutPtrs;
};
