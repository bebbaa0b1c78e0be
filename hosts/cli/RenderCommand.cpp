// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark render: runs an audio file (or the built-in demo) through a new instance and
// writes the result, with an optional saved state, meters CSV, copy of the input and plot.

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/files/OutputFile.h"
#include "hosts/cli/AudioSource.h"
#include "hosts/cli/AudioWriter.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/DemoSignal.h"
#include "hosts/cli/HostedInstance.h"
#include "hosts/cli/MeterCsv.h"
#include "hosts/cli/OfflineRenderer.h"
#include "hosts/cli/PathClash.h"
#include "hosts/cli/PendingOutput.h"
#include "hosts/cli/ProgressBar.h"
#include "hosts/cli/RenderOptions.h"
#include "hosts/cli/RenderPlot.h"
#include "hosts/cli/RenderTimeline.h"
#include "hosts/cli/InstanceSettings.h"
#include "hosts/cli/SignalSummary.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"

namespace
{
// Renders shorter than this finish before a progress bar would tell anything.
constexpr double kProgressMinSeconds = 5.0;

std::unique_ptr<AudioSource> OpenInput(const RenderOptions& options, std::string& error)
{
  if (options.demo)
    return MemorySource(MakeDemoSignal());
  return OpenAudioFile(options.inputPath, error);
}

// The input's rate must be one the plug-in runs at; the side-chain's must equal it.
bool CheckRates(const AudioSource& input, const AudioSource* sideChain, const RenderOptions& options,
                std::string& error)
{
  const std::string inputName = options.demo ? "the demo" : Quoted(options.inputPath);
  if (!CheckInputRate(inputName, input.SampleRateHz(), error))
    return false;
  if (sideChain && sideChain->SampleRateHz() != input.SampleRateHz())
  {
    error = "side-chain " + Quoted(options.sidechainPath) + " is at " + std::to_string(sideChain->SampleRateHz()) +
            " Hz but the input is at " + std::to_string(input.SampleRateHz()) + " Hz";
    return false;
  }
  return true;
}

// A figure of the summary: "-inf" for silence, "n/a" where it does not exist. A value that rounds
// to zero shows as 0.00, never as "-0.00".
std::string Figure(std::optional<double> value, int width = 8)
{
  char text[32];
  if (value && std::isfinite(*value))
    std::snprintf(text, sizeof text, "%*.2f", width, std::fabs(*value) < 0.005 ? 0.0 : *value);
  else
    std::snprintf(text, sizeof text, "%*s", width, value && *value < 0.0 ? "-inf" : "n/a");
  return text;
}

void PrintRenderSummary(const RenderOptions& options, const AudioSource& input, const SignalSummary& in,
                        const SignalSummary& out, const RenderResult& result)
{
  const double speed = result.processingSeconds > 0.0 ? in.durationSeconds / result.processingSeconds : 0.0;
  std::printf("%s -> %s\n", options.demo ? "demo" : options.inputPath.c_str(), options.outputPath.c_str());
  std::printf("  duration                %.3f s, %s, %d Hz\n", in.durationSeconds,
              input.NChannels() == 1 ? "mono" : "stereo", input.SampleRateHz());
  std::printf("                          %8s %8s\n", "input", "output");
  std::printf("  peak (dBFS)             %s %s\n", Figure(in.peakDbfs).c_str(), Figure(out.peakDbfs).c_str());
  std::printf("  true peak (dBTP)        %s %s\n", Figure(in.truePeakDbtp).c_str(), Figure(out.truePeakDbtp).c_str());
  std::printf("  loudness (LUFS)         %s %s\n", Figure(in.loudnessLufs).c_str(), Figure(out.loudnessLufs).c_str());
  std::printf("  deepest gain reduction  %s dB\n", Figure(result.deepestReductionDb, 0).c_str());
  if (speed > 0.0)
    std::printf("  speed                   %.1f x real time\n", speed);
}

// The plot's titles: the settings in the order they were applied ("default settings" when none
// was given), and the input with its rate, channels and length.
PlotTitles MakePlotTitles(const RenderOptions& options, const AudioSource& input, double durationSeconds)
{
  const SettingsOptions& settings = options.settings;
  std::vector<std::string> parts;
  if (!settings.statePath.empty())
    parts.push_back("state \"" + settings.statePath + "\"");
  if (settings.preset)
    parts.push_back("preset \"" + *settings.preset + "\"");
  if (settings.slot)
    parts.push_back("slot " + *settings.slot);
  for (const std::string& assignment : settings.assignments)
    parts.push_back(assignment);
  PlotTitles titles;
  for (const std::string& part : parts)
    titles.settings += (titles.settings.empty() ? "" : ", ") + part;
  if (titles.settings.empty())
    titles.settings = "default settings";
  char details[96];
  std::snprintf(details, sizeof details, ", %d Hz, %s, %.3f s", input.SampleRateHz(),
                input.NChannels() == 1 ? "mono" : "stereo", durationSeconds);
  titles.source = (options.demo ? std::string("demo") : options.inputPath) + details;
  return titles;
}

constexpr const char* kCommand = "render";

// One render, stage by stage: the inputs checked, the output formats chosen, the instance made
// with its settings, every output prepared, the audio rendered, the outputs committed. Each
// stage returns false when it stops the render, with the error kept for Fail.
class RenderJob
{
public:
  explicit RenderJob(const RenderOptions& options) : mOptions(options) {}

  bool CheckInputs();
  bool ChooseOutputFormats();
  bool SettleInstance();
  bool PrepareOutputs();
  bool Render();
  bool Commit();

  void PrintSummary() const;
  // Reports the error that stopped the render and returns its exit status.
  int Fail() const;

private:
  bool Stop(EError kind, const std::string& error)
  {
    mErrorKind = kind;
    mError = error;
    return false;
  }
  bool Stop(const std::string& error) { return Stop(EError::Failure, error); }

  const RenderOptions& mOptions;
  std::string mError;
  EError mErrorKind = EError::Failure;
  bool mUsageLines = false; // the error is one of the command line's form: the usage lines follow

  std::optional<InstanceSettings> mSettings;
  std::unique_ptr<AudioSource> mInput;
  std::unique_ptr<AudioSource> mSideChain;
  int mOutFormat = 0;
  std::optional<int> mSaveInputFormat;
  std::unique_ptr<Tidelark> mPlug;

  // Every output is prepared (unnamed until committed) before the work, and committed at its end.
  PendingOutput mOutFile{mOptions.outputPath, {}};
  PendingOutput mStateFile{mOptions.saveStatePath, {}};
  PendingOutput mInputCopyFile{mOptions.saveInputPath, {}};
  PendingOutput mMetersFile{mOptions.metersPath, {}};
  PendingOutput mPlotFile{mOptions.plotPath, {}};
  PendingOutput* const mOutputs[5] = {&mOutFile, &mStateFile, &mInputCopyFile, &mMetersFile, &mPlotFile};
  AudioWriter mOutWriter;
  AudioWriter mInputCopyWriter;
  std::optional<MeterCsvWriter> mMeters;
  std::optional<SignalMeter> mInputMeter;
  std::optional<SignalMeter> mOutputMeter;
  std::optional<RenderTimeline> mTimeline;
  RenderResult mResult;
};

// No output may replace an input or another output; checked before anything is touched. Then
// the inputs, each checked where it enters.
bool RenderJob::CheckInputs()
{
  if (const auto clash = FindPathClash(
        {{"IN", mOptions.inputPath}, {"--sidechain", mOptions.sidechainPath}, {"--state", mOptions.settings.statePath}},
        {{"OUT", mOptions.outputPath},
         {"--save-state", mOptions.saveStatePath},
         {"--meters", mOptions.metersPath},
         {"--save-input", mOptions.saveInputPath},
         {"--plot", mOptions.plotPath}}))
    return Stop(EError::Usage, *clash);
  std::string error;
  if (!(mSettings = ReadSettings(mOptions.settings, mUsageLines, error)))
    return Stop(mUsageLines ? EError::Usage : EError::Failure, error);
  if (!(mInput = OpenInput(mOptions, error)))
    return Stop(error);
  if (!mOptions.sidechainPath.empty() && !(mSideChain = OpenAudioFile(mOptions.sidechainPath, error)))
    return Stop(error);
  if (!CheckRates(*mInput, mSideChain.get(), mOptions, error))
    return Stop(error);
  return true;
}

// The formats of the audio outputs, before any work.
bool RenderJob::ChooseOutputFormats()
{
  const int nChannels = mInput->NChannels();
  const int rateHz = mInput->SampleRateHz();
  EError kind = EError::Failure;
  std::string error;
  const auto outFormat =
    ChooseOutputFormat(mOptions.outputPath, mOptions.format, mInput->FileFormat(), nChannels, rateHz, kind, error);
  if (!outFormat)
    return Stop(kind, error);
  mOutFormat = *outFormat;
  if (!mOptions.saveInputPath.empty() &&
      !(mSaveInputFormat =
          ChooseOutputFormat(mOptions.saveInputPath, mOptions.format, mOutFormat, nChannels, rateHz, kind, error)))
    return Stop(kind, error);
  return true;
}

bool RenderJob::SettleInstance()
{
  EError kind = EError::Failure;
  std::string error;
  if (!(mPlug = MakeSettledInstance(std::move(*mSettings), kCommand, kind, error)))
    return Stop(kind, error);
  return true;
}

// Every output opened unnamed, so that a path that cannot be written fails before the work; the
// saved state written; the writers and meters ready.
bool RenderJob::PrepareOutputs()
{
  std::string error;
  for (PendingOutput* output : mOutputs)
    if (!output->path.empty() && !output->Open(error))
      return Stop(error);

  // The state after all settings, as a host would save it before playing.
  if (!mStateFile.path.empty())
  {
    const std::vector<uint8_t> state = CurrentState(*mPlug);
    std::error_code ec;
    if (!mStateFile.file.Write(std::string_view(reinterpret_cast<const char*>(state.data()), state.size()), ec))
      return Stop("cannot write " + Quoted(mStateFile.path) + ": " + ec.message());
  }
  const int nChannels = mInput->NChannels();
  const int rateHz = mInput->SampleRateHz();
  if (!mOutWriter.Open(mOutFile.file, mOutFormat, nChannels, rateHz, mOutFile.path, error))
    return Stop(error);
  if (mSaveInputFormat &&
      !mInputCopyWriter.Open(mInputCopyFile.file, *mSaveInputFormat, nChannels, rateHz, mInputCopyFile.path, error))
    return Stop(error);
  if (!mMetersFile.path.empty())
    mMeters.emplace(mMetersFile.file, mMetersFile.path);
  mInputMeter.emplace(nChannels, rateHz);
  mOutputMeter.emplace(nChannels, rateHz);
  if (!mPlotFile.path.empty())
    mTimeline.emplace(nChannels, rateHz);
  return true;
}

bool RenderJob::Render()
{
  const double expectedSeconds = static_cast<double>(mInput->ExpectedFrames()) / mInput->SampleRateHz();
  ProgressBar progress(mInput->ExpectedFrames(), expectedSeconds > kProgressMinSeconds);
  RenderStreams streams;
  streams.input = mInput.get();
  streams.sideChain = mSideChain.get();
  streams.output = &mOutWriter;
  streams.inputCopy = mSaveInputFormat ? &mInputCopyWriter : nullptr;
  streams.meters = mMeters ? &*mMeters : nullptr;
  streams.inputMeter = &*mInputMeter;
  streams.outputMeter = &*mOutputMeter;
  streams.timeline = mTimeline ? &*mTimeline : nullptr;
  streams.progress = &progress;
  std::string error;
  if (!RenderThrough(*mPlug, streams, RenderSetup{mOptions.blockSize, mOptions.tempoBpm}, mResult, error))
    return Stop(error);
  return true;
}

// The audio files completed, the plot drawn, then every output named.
bool RenderJob::Commit()
{
  std::string error;
  if (!mOutWriter.Finish(error) || (mSaveInputFormat && !mInputCopyWriter.Finish(error)))
    return Stop(error);
  if (mTimeline)
  {
    mTimeline->Finish();
    std::string png;
    if (!DrawRenderPlot(*mTimeline, MakePlotTitles(mOptions, *mInput, mTimeline->DurationSeconds()), png, error))
      return Stop(error);
    std::error_code ec;
    if (!mPlotFile.file.Write(png, ec))
      return Stop("cannot write " + Quoted(mPlotFile.path) + ": " + ec.message());
  }
  for (PendingOutput* output : mOutputs)
    if (!output->path.empty() && !output->Commit(error))
      return Stop(error);
  return true;
}

void RenderJob::PrintSummary() const
{
  PrintRenderSummary(mOptions, *mInput, mInputMeter->Summary(), mOutputMeter->Summary(), mResult);
}

int RenderJob::Fail() const
{
  return mUsageLines ? FailUsage(kCommand, mError, kRenderUsage) : FailCommand(kCommand, mError, mErrorKind);
}

} // namespace

int RunRender(Args args)
{
  std::string error;
  bool usageError = false;
  const auto parsed = ParseRenderOptions(args, usageError, error);
  if (!parsed)
    return FailUsage(kCommand, error, kRenderUsage);
  const RenderOptions& options = *parsed;
  if (options.help)
  {
    std::fputs(RenderHelp().c_str(), stdout);
    return kExitOk;
  }
  RenderJob job(options);
  if (!job.CheckInputs() || !job.ChooseOutputFormats() || !job.SettleInstance() || !job.PrepareOutputs() ||
      !job.Render() || !job.Commit())
    return job.Fail();
  job.PrintSummary();
  return kExitOk;
}
