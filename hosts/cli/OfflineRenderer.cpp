#include "hosts/cli/OfflineRenderer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "hosts/cli/MeterCapture.h"
#include "hosts/cli/MeterCsv.h"
#include "hosts/cli/ProgressBar.h"
#include "plugin/Tidelark.h"

namespace
{
// Keeps a headless editor attached for the life of the render.
class AttachedEditor
{
public:
  AttachedEditor(Tidelark& plug, IEditorView& editor)
    : mPlug(plug)
  {
    mPlug.AttachEditor(&editor);
  }
  ~AttachedEditor() { mPlug.DetachEditor(); }
  AttachedEditor(const AttachedEditor&) = delete;
  AttachedEditor& operator=(const AttachedEditor&) = delete;

private:
  Tidelark& mPlug;
};

// Pointers to every channel of audio, offset to the frame where the block starts.
template <typename T, typename Buffer>
void PointAt(std::vector<T*>& pointers, Buffer& audio, size_t frame)
{
  for (size_t ch = 0; ch < pointers.size(); ++ch)
    pointers[ch] = audio.channels[ch].data() + frame;
}
} // namespace

RenderResult RenderThrough(Tidelark& plug, const AudioBuffer& input, const AudioBuffer* sideChain,
                           const RenderSetup& setup, MeterCsvWriter& meters, ProgressBar& progress)
{
  const int nMain = input.NChannels();
  const int nSideChain = sideChain ? sideChain->NChannels() : 0;
  const size_t nFrames = input.NFrames();

  RenderResult result;
  result.output.sampleRateHz = input.sampleRateHz;
  result.output.channels.assign(static_cast<size_t>(nMain), std::vector<double>(nFrames, 0.0));

  plug.SetBlockSize(setup.blockSize);
  plug.SetChannelConnections(kInput, nMain + nSideChain);
  plug.SetChannelConnections(kOutput, nMain);
  plug.SetTimeInfo(ITimeInfo{setup.tempoBpm});
  plug.SetSampleRate(static_cast<double>(input.sampleRateHz));
  plug.OnReset();

  MeterCapture capture;
  const AttachedEditor attached(plug, capture);
  std::vector<const double*> mainIn(static_cast<size_t>(nMain));
  std::vector<const double*> sideIn(static_cast<size_t>(nSideChain));
  std::vector<double*> out(static_cast<size_t>(nMain));

  const auto start = std::chrono::steady_clock::now();
  for (size_t done = 0; done < nFrames;)
  {
    const size_t n = std::min(nFrames - done, static_cast<size_t>(setup.blockSize));
    PointAt(mainIn, input, done);
    if (sideChain)
      PointAt(sideIn, *sideChain, done);
    PointAt(out, result.output, done);
    plug.ProcessBuses(mainIn.data(), nMain, sideChain ? sideIn.data() : nullptr, nSideChain, out.data(), nMain,
                      static_cast<int>(n));
    plug.OnTimerTick();
    done += n;
    meters.AddRow(done, capture);
    result.deepestReductionDb = std::min({result.deepestReductionDb, capture.DbLeft(), capture.DbRight()});
    progress.Update(done);
  }
  result.processingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.Finish();
  return result;
}
