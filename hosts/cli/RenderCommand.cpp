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

int Fail(const std::string& message) { return FailCommand("render", message); }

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

void PrintSummary(const RenderOptions& options, const AudioSource& input, const SignalSummary& in,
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

} // namespace

int RunRender(Args args)
{
  constexpr const char* kCommand = "render";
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

  // No output may replace an input or another output; checked before anything is touched.
  if (const auto clash = FindPathClash(
        {{"IN", options.inputPath}, {"--sidechain", options.sidechainPath}, {"--state", options.settings.statePath}},
        {{"OUT", options.outputPath},
         {"--save-state", options.saveStatePath},
         {"--meters", options.metersPath},
         {"--save-input", options.saveInputPath},
         {"--plot", options.plotPath}}))
    return Fail(*clash);

  // Inputs, each checked where it enters.
  auto settings = ReadSettings(options.settings, usageError, error);
  if (!settings)
    return usageError ? FailUsage(kCommand, error, kRenderUsage) : Fail(error);
  const auto input = OpenInput(options, error);
  if (!input)
    return Fail(error);
  std::unique_ptr<AudioSource> sideChain;
  if (!options.sidechainPath.empty() && !(sideChain = OpenAudioFile(options.sidechainPath, error)))
    return Fail(error);
  if (!CheckRates(*input, sideChain.get(), options, error))
    return Fail(error);

  // Output formats, before any work.
  const int nChannels = input->NChannels();
  const int rateHz = input->SampleRateHz();
  const auto outFormat =
    ChooseOutputFormat(options.outputPath, options.format, input->FileFormat(), nChannels, rateHz, error);
  if (!outFormat)
    return Fail(error);
  std::optional<int> saveInputFormat;
  if (!options.saveInputPath.empty() &&
      !(saveInputFormat = ChooseOutputFormat(options.saveInputPath, options.format, *outFormat, nChannels, rateHz,
                                             error)))
    return Fail(error);

  const auto plug = MakeSettledInstance(std::move(*settings), kCommand, error);
  if (!plug)
    return Fail(error);

  // Every output is prepared (unnamed until committed) before the work, and committed at its end.
  PendingOutput outFile{options.outputPath, {}};
  PendingOutput stateFile{options.saveStatePath, {}};
  PendingOutput inputCopyFile{options.saveInputPath, {}};
  PendingOutput metersFile{options.metersPath, {}};
  PendingOutput plotFile{options.plotPath, {}};
  PendingOutput* const outputs[] = {&outFile, &stateFile, &inputCopyFile, &metersFile, &plotFile};
  for (PendingOutput* output : outputs)
    if (!output->path.empty() && !output->Open(error))
      return Fail(error);

  // The state after all settings, as a host would save it before playing.
  if (!stateFile.path.empty())
  {
    const std::vector<uint8_t> state = CurrentState(*plug);
    std::error_code ec;
    if (!stateFile.file.Write(std::string_view(reinterpret_cast<const char*>(state.data()), state.size()), ec))
      return Fail("cannot write " + Quoted(stateFile.path) + ": " + ec.message());
  }
  AudioWriter outWriter;
  if (!outWriter.Open(outFile.file, *outFormat, nChannels, rateHz, outFile.path, error))
    return Fail(error);
  AudioWriter inputCopyWriter;
  if (saveInputFormat &&
      !inputCopyWriter.Open(inputCopyFile.file, *saveInputFormat, nChannels, rateHz, inputCopyFile.path, error))
    return Fail(error);
  std::optional<MeterCsvWriter> meters;
  if (!metersFile.path.empty())
    meters.emplace(metersFile.file, metersFile.path);

  SignalMeter inputMeter(nChannels, rateHz);
  SignalMeter outputMeter(nChannels, rateHz);
  std::optional<RenderTimeline> timeline;
  if (!plotFile.path.empty())
    timeline.emplace(nChannels, rateHz);
  const double expectedSeconds = static_cast<double>(input->ExpectedFrames()) / rateHz;
  ProgressBar progress(input->ExpectedFrames(), expectedSeconds > kProgressMinSeconds);
  RenderStreams streams;
  streams.input = input.get();
  streams.sideChain = sideChain.get();
  streams.output = &outWriter;
  streams.inputCopy = saveInputFormat ? &inputCopyWriter : nullptr;
  streams.meters = meters ? &*meters : nullptr;
  streams.inputMeter = &inputMeter;
  streams.outputMeter = &outputMeter;
  streams.timeline = timeline ? &*timeline : nullptr;
  streams.progress = &progress;
  RenderResult result;
  if (!RenderThrough(*plug, streams, RenderSetup{options.blockSize, options.tempoBpm}, result, error))
    return Fail(error);

  if (!outWriter.Finish(error) || (saveInputFormat && !inputCopyWriter.Finish(error)))
    return Fail(error);
  if (timeline)
  {
    timeline->Finish();
    std::string png;
    if (!DrawRenderPlot(*timeline, MakePlotTitles(options, *input, timeline->DurationSeconds()), png, error))
      return Fail(error);
    std::error_code ec;
    if (!plotFile.file.Write(png, ec))
      return Fail("cannot write " + Quoted(plotFile.path) + ": " + ec.message());
  }
  for (PendingOutput* output : outputs)
    if (!output->path.empty() && !output->Commit(error))
      return Fail(error);
  PrintSummary(options, *input, inputMeter.Summary(), outputMeter.Summary(), result);
  return kExitOk;
}
