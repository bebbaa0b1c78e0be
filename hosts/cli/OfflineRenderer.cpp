// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/OfflineRenderer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "hosts/cli/AudioSource.h"
#include "hosts/cli/AudioWriter.h"
#include "hosts/cli/MeterCapture.h"
#include "hosts/cli/MeterCsv.h"
#include "hosts/cli/ProgressBar.h"
#include "hosts/cli/RenderTimeline.h"
#include "hosts/cli/SignalSummary.h"
#include "plugin/Tidelark.h"

namespace
{
// Frames read, processed and written at a time (rounded to whole blocks): large enough that the
// file calls cost nothing next to the processing, small enough to stay in the cache.
constexpr size_t kChunkFrames = 8192;

// Keeps a headless editor attached for the life of the render; the editor attached before
// (an open editor that the capture passes the messages on to) is attached again afterwards.
class AttachedEditor
{
public:
  AttachedEditor(Tidelark& plug, IEditorView& editor)
    : mPlug(plug), mPrevious(plug.GetEditor())
  {
    mPlug.AttachEditor(&editor);
  }
  ~AttachedEditor() { mPlug.AttachEditor(mPrevious); }
  AttachedEditor(const AttachedEditor&) = delete;
  AttachedEditor& operator=(const AttachedEditor&) = delete;

private:
  Tidelark& mPlug;
  IEditorView* mPrevious;
};

// Pointers to every channel of a chunk, offset to the frame where the block starts.
template <typename T, typename Channels>
void PointAt(std::vector<T*>& pointers, Channels& channels, size_t frame)
{
  for (size_t ch = 0; ch < pointers.size(); ++ch)
    pointers[ch] = channels[ch].data() + frame;
}

// Silences frames [from, to) of every channel of chunk.
void ClearFrames(AudioChunk& chunk, size_t from, size_t to)
{
  for (auto& channel : chunk.channels)
    std::fill(channel.begin() + static_cast<std::ptrdiff_t>(from), channel.begin() + static_cast<std::ptrdiff_t>(to),
              0.0);
}

// How far the side-chain has been read: once it has ended its chunk is only cleared, and only
// where it still holds the side-chain's frames (nothing else writes it).
struct SideChainPosition
{
  bool ended = false;
  size_t heldFrames = 0; // after the end: the side-chain's last frames, at the start of the chunk
};

// The next side-chain chunk as long as the input's: its frames, then silence after its end.
bool ReadSideChain(AudioSource& sideChain, AudioChunk& chunk, size_t nFrames, SideChainPosition& position,
                   std::string& error)
{
  if (!position.ended)
  {
    if (!sideChain.Read(chunk, error))
      return false;
    position.ended = chunk.nFrames < chunk.Capacity();
    if (position.ended)
    {
      // Silence after the last frames, for this chunk and every later one.
      ClearFrames(chunk, chunk.nFrames, chunk.Capacity());
      position.heldFrames = chunk.nFrames;
    }
  }
  else if (position.heldFrames > 0)
  {
    ClearFrames(chunk, 0, position.heldFrames);
    position.heldFrames = 0;
  }
  chunk.nFrames = nFrames;
  return true;
}
} // namespace

bool RenderThrough(Tidelark& plug, const RenderStreams& streams, const RenderSetup& setup, RenderResult& result,
                   std::string& error)
{
  AudioSource& input = *streams.input;
  const int nMain = input.NChannels();
  const int nSideChain = streams.sideChain ? streams.sideChain->NChannels() : 0;
  const auto blockSize = static_cast<size_t>(setup.blockSize);
  const size_t chunkFrames = std::max<size_t>(1, kChunkFrames / blockSize) * blockSize;

  plug.SetBlockSize(setup.blockSize);
  plug.SetChannelConnections(kInput, nMain + nSideChain);
  plug.SetChannelConnections(kOutput, nMain);
  plug.SetTimeInfo(ITimeInfo{setup.tempoBpm});
  plug.SetSampleRate(static_cast<double>(input.SampleRateHz()));
  plug.OnReset();

  MeterCapture capture(plug.GetEditor());
  const AttachedEditor attached(plug, capture);
  AudioChunk in(nMain, chunkFrames);
  AudioChunk side(nSideChain, chunkFrames);
  AudioChunk out(nMain, chunkFrames);
  std::vector<const double*> mainIn(static_cast<size_t>(nMain));
  std::vector<const double*> sideIn(static_cast<size_t>(nSideChain));
  std::vector<double*> outPointers(static_cast<size_t>(nMain));
  SideChainPosition sideChainPosition;
  std::chrono::steady_clock::duration processing{};
  size_t done = 0;

  for (;;)
  {
    if (!input.Read(in, error))
      return false;
    const size_t n = in.nFrames;
    if (n == 0)
      break;
    if (streams.sideChain && !ReadSideChain(*streams.sideChain, side, n, sideChainPosition, error))
      return false;
    const auto before = std::chrono::steady_clock::now();
    for (size_t start = 0; start < n; start += blockSize)
    {
      const size_t blockFrames = std::min(n - start, blockSize);
      PointAt(mainIn, in.channels, start);
      PointAt(sideIn, side.channels, start);
      PointAt(outPointers, out.channels, start);
      plug.ProcessBuses(mainIn.data(), nMain, streams.sideChain ? sideIn.data() : nullptr, nSideChain,
                        outPointers.data(), nMain, static_cast<int>(blockFrames));
      plug.OnTimerTick();
      done += blockFrames;
      if (streams.meters)
        streams.meters->AddRow(done, capture);
      if (streams.timeline)
        streams.timeline->AddMeterReading(done, capture.DbLeft(), capture.DbRight());
      result.deepestReductionDb = std::min({result.deepestReductionDb, capture.DbLeft(), capture.DbRight()});
    }
    processing += std::chrono::steady_clock::now() - before;
    out.nFrames = n;
    if (streams.inputMeter)
      streams.inputMeter->Add(in);
    if (streams.outputMeter)
      streams.outputMeter->Add(out);
    if (streams.timeline)
      streams.timeline->AddAudio(in, out);
    if (streams.output && !streams.output->Write(out, error))
      return false;
    if (streams.inputCopy && !streams.inputCopy->Write(in, error))
      return false;
    if (streams.meters && !streams.meters->Flush(error))
      return false;
    if (streams.progress)
      streams.progress->Update(done);
    if (n < chunkFrames)
      break;
  }
  result.processingSeconds = std::chrono::duration<double>(processing).count();
  if (streams.progress)
    streams.progress->Finish();
  return true;
}
