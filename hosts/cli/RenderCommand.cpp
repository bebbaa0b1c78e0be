// tidelark render: runs an audio file (or the built-in demo) through a new instance and
// writes the result, with an optional saved state, meters CSV and copy of the input.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/cli/AtomicFile.h"
#include "hosts/cli/AudioFile.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/DemoSignal.h"
#include "hosts/cli/HostedInstance.h"
#include "hosts/cli/MeterCsv.h"
#include "hosts/cli/OfflineRenderer.h"
#include "hosts/cli/ProgressBar.h"
#include "hosts/cli/RenderOptions.h"
#include "hosts/cli/RenderSettings.h"
#include "hosts/cli/SignalSummary.h"
#include "hosts/cli/StateFile.h"
#include "plugin/Tidelark.h"

namespace
{
// Renders shorter than this finish before a progress bar would tell anything.
constexpr double kProgressMinSeconds = 5.0;

int Fail(const std::string& message)
{
  std::fprintf(stderr, "tidelark render: %s\n", message.c_str());
  return kExitFailure;
}

std::optional<AudioBuffer> LoadInput(const RenderOptions& options, std::string& error)
{
  if (options.demo)
    return MakeDemoSignal();
  return ReadAudioFile(options.inputPath, error);
}

// The side-chain file cut or padded with silence to the input's length.
std::optional<AudioBuffer> LoadSideChain(const std::string& path, const AudioBuffer& input, std::string& error)
{
  auto sideChain = ReadAudioFile(path, error);
  if (!sideChain)
    return std::nullopt;
  if (sideChain->sampleRateHz != input.sampleRateHz)
  {
    error = "side-chain '" + path + "' is at " + std::to_string(sideChain->sampleRateHz) + " Hz but the input is at " +
            std::to_string(input.sampleRateHz) + " Hz";
    return std::nullopt;
  }
  for (auto& channel : sideChain->channels)
    channel.resize(input.NFrames(), 0.0);
  return sideChain;
}

void PrintSummary(const RenderOptions& options, const AudioBuffer& input, const RenderResult& result)
{
  const SignalSummary in = Summarise(input);
  const SignalSummary out = Summarise(result.output);
  const double speed = result.processingSeconds > 0.0 ? in.durationSeconds / result.processingSeconds : 0.0;
  std::printf("%s -> %s\n", options.demo ? "demo" : options.inputPath.c_str(), options.outputPath.c_str());
  std::printf("  duration                %.3f s, %s, %d Hz\n", in.durationSeconds,
              input.NChannels() == 1 ? "mono" : "stereo", input.sampleRateHz);
  std::printf("                          %8s %8s\n", "input", "output");
  std::printf("  peak (dBFS)             %8.2f %8.2f\n", in.peakDbfs, out.peakDbfs);
  std::printf("  loudness (LUFS)         %8.2f %8.2f\n", in.loudnessLufs, out.loudnessLufs);
  std::printf("  deepest gain reduction  %.2f dB\n", result.deepestReductionDb);
  if (speed > 0.0)
    std::printf("  speed                   %.1f x real time\n", speed);
}
} // namespace

int RunRender(Args args)
{
  InstallTempFileCleanupOnSignal();
  std::string error;
  const auto parsed = ParseRenderOptions(args, error);
  if (!parsed)
    return Fail(error + " (see 'tidelark render --help')");
  const RenderOptions& options = *parsed;
  if (options.help)
  {
    std::fputs(kRenderHelp, stdout);
    return kExitOk;
  }

  // Inputs, each checked where it enters.
  const auto input = LoadInput(options, error);
  if (!input)
    return Fail(error);
  std::optional<AudioBuffer> sideChain;
  if (!options.sidechainPath.empty() && !(sideChain = LoadSideChain(options.sidechainPath, *input, error)))
    return Fail(error);
  RenderSettings settings;
  if (!options.statePath.empty() && !(settings.state = ReadStateFile(options.statePath, options.force, error)))
    return Fail(error);
  settings.preset = options.preset;
  settings.slot = options.slot;
  settings.assignments = options.assignments;

  // Output formats, before any work.
  const auto outFormat = ChooseOutputFormat(options.outputPath, options.format, input->fileFormat,
                                            input->NChannels(), input->sampleRateHz, error);
  if (!outFormat)
    return Fail(error);
  std::optional<int> saveInputFormat;
  if (!options.saveInputPath.empty() &&
      !(saveInputFormat = ChooseOutputFormat(options.saveInputPath, options.format, *outFormat, input->NChannels(),
                                             input->sampleRateHz, error)))
    return Fail(error);

  const auto plug = MakeHostedInstance();
  if (!ApplyRenderSettings(*plug, settings, error))
    return Fail(error);

  // Every output goes to a temporary file first; all are renamed into place at the end.
  std::vector<std::unique_ptr<AtomicFile>> outputs;
  auto prepare = [&](const std::string& path, AtomicFile*& file) {
    if (path.empty())
      return true;
    file = outputs.emplace_back(std::make_unique<AtomicFile>(path)).get();
    return file->Create(error);
  };
  AtomicFile* outFile = nullptr;
  AtomicFile* stateFile = nullptr;
  AtomicFile* inputCopyFile = nullptr;
  AtomicFile* metersFile = nullptr;
  if (!prepare(options.outputPath, outFile) || !prepare(options.saveStatePath, stateFile) ||
      !prepare(options.saveInputPath, inputCopyFile) || !prepare(options.metersPath, metersFile))
    return Fail(error);

  if (stateFile && !WriteBytesFile(stateFile->TempPath(), CurrentState(*plug), stateFile->TargetPath(), error))
    return Fail(error);
  if (inputCopyFile &&
      !WriteAudioFile(inputCopyFile->TempPath(), *saveInputFormat, *input, inputCopyFile->TargetPath(), error))
    return Fail(error);
  MeterCsvWriter meters;
  if (metersFile && !meters.Open(metersFile->TempPath(), metersFile->TargetPath(), error))
    return Fail(error);

  ProgressBar progress(input->NFrames(), input->DurationSeconds() > kProgressMinSeconds);
  const RenderSetup setup{options.blockSize, options.tempoBpm};
  const RenderResult result = RenderThrough(*plug, *input, sideChain ? &*sideChain : nullptr, setup, meters, progress);

  if (!meters.Close(error))
    return Fail(error);
  if (!WriteAudioFile(outFile->TempPath(), *outFormat, result.output, outFile->TargetPath(), error))
    return Fail(error);
  for (const auto& file : outputs)
  {
    if (!file->Commit(error))
      return Fail(error);
  }
  PrintSummary(options, *input, result);
  return kExitOk;
}
