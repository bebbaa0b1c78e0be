// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark snapshot: the editor of a new instance rendered off-screen to a PNG file, after the
// input (or the built-in demo) has played through the instance up to a moment, so the meters and
// readouts show what they show there.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "framework/files/OutputFile.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/OffscreenRender.h"
#include "hosts/cli/AudioSource.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/DemoSignal.h"
#include "hosts/cli/EditorSession.h"
#include "hosts/cli/InstanceSettings.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/OfflineRenderer.h"
#include "hosts/cli/RenderOptions.h"
#include "hosts/cli/TerminalText.h"

namespace
{
constexpr const char* kCommand = "snapshot";
constexpr const char* kSnapshotUsage =
  "usage: tidelark snapshot [OPTIONS] OUT.png\n";
// Where the demo is caught when no moment is given: past its first phrase, the meters moving.
constexpr double kDefaultAtSeconds = 2.0;
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 4.0f;

std::string HelpText()
{
  return std::string(kSnapshotUsage) +
         "\n"
         "Draws the editor of a new instance without a window and writes it as a PNG image, after\n"
         "playing the input through the instance up to a moment.\n"
         "\n"
         "Options:\n"
         "  --scale S        the editor's draw scale, 0.5 to 4 (default 1: 899 x 500 pixels)\n"
         "  --input FILE     the audio played before the picture is taken (default: the built-in demo)\n"
         "  --at SECONDS     how much of it is played (default 2; past its end: all of it)\n" +
         kSettingsHelp +
         "  -h, --help       this help\n" +
         kExitStatusHelp;
}

// A source that ends after a given number of frames of another.
class FirstFrames : public AudioSource
{
public:
  FirstFrames(std::unique_ptr<AudioSource> source, size_t frames) : mSource(std::move(source)), mLeft(frames)
  {
    mSampleRateHz = mSource->SampleRateHz();
    mNChannels = mSource->NChannels();
    mFileFormat = mSource->FileFormat();
    mExpectedFrames = std::min(frames, mSource->ExpectedFrames());
  }

  bool Read(AudioChunk& chunk, std::string& error) override
  {
    if (mLeft == 0)
    {
      chunk.nFrames = 0;
      return true;
    }
    if (!mSource->Read(chunk, error))
      return false;
    chunk.nFrames = static_cast<int>(std::min(static_cast<size_t>(chunk.nFrames), mLeft));
    mLeft -= static_cast<size_t>(chunk.nFrames);
    return true;
  }

private:
  std::unique_ptr<AudioSource> mSource;
  size_t mLeft;
};

} // namespace

int RunSnapshot(Args args)
{
  CLI::App parser;
  bool help = false;
  PrepareCommandParser(parser, help);
  float scale = 1.f;
  EditorSessionOptions sessionOptions;
  std::optional<std::string> atText;
  std::string outputPath;
  parser.add_option("--scale", scale);
  AddEditorSessionOptions(parser, sessionOptions);
  parser.add_option("--at", atText);
  parser.add_option("file", outputPath)->check(kFileName);
  std::string error;
  if (!ParseCommandLine(parser, args, error))
    return FailUsage(kCommand, error, kSnapshotUsage);
  if (help)
  {
    std::fputs(HelpText().c_str(), stdout);
    return kExitOk;
  }
  if (outputPath.empty())
    return FailUsage(kCommand, "no output file given", kSnapshotUsage);
  if (!(scale >= kMinScale && scale <= kMaxScale))
    return FailUsage(kCommand, "--scale must be from 0.5 to 4", kSnapshotUsage);
  // The whole text must be the number: an empty value is no moment.
  double atSeconds = kDefaultAtSeconds;
  if (atText)
  {
    const auto parsed = ParseWholeNumber<double>(*atText);
    if (!parsed || *parsed < 0.0)
      return FailUsage(kCommand, "--at must be a number of seconds, 0 or more", kSnapshotUsage);
    atSeconds = *parsed;
  }
  // The picture may not replace a file that is read; checked before anything is touched.
  if (const auto clash = FindSessionClash(sessionOptions, {{"OUT.png", outputPath}}))
    return FailCommand(kCommand, *clash, EError::Usage);

  bool usageError = false;
  auto settings = ReadSettings(sessionOptions.settings, usageError, error);
  if (!settings)
    return usageError ? FailUsage(kCommand, error, kSnapshotUsage) : FailCommand(kCommand, error);
  const std::string& inputPath = sessionOptions.inputPath;
  std::unique_ptr<AudioSource> input =
    inputPath.empty() ? MemorySource(MakeDemoSignal()) : OpenAudioFile(inputPath, error);
  if (!input)
    return FailCommand(kCommand, error);
  if (!CheckInputRate(InputName(inputPath), input->SampleRateHz(), error))
    return FailCommand(kCommand, error);

  EError kind = EError::Failure;
  const auto session = EditorSession::Start(std::move(*settings), kCommand, kind, error);
  if (!session)
    return FailCommand(kCommand, error, kind);
  IGraphics* g = session->OpenEditor(error);
  if (!g)
    return FailCommand(kCommand, error);

  // The meters reach the open editor after every block, as in a host.
  const auto frames = static_cast<size_t>(std::llround(atSeconds * input->SampleRateHz()));
  FirstFrames played(std::move(input), frames);
  RenderStreams streams;
  streams.input = &played;
  RenderResult result;
  if (!RenderThrough(session->Plug(), streams, RenderSetup{}, result, error))
    return FailCommand(kCommand, error);

  std::string png;
  if (!RenderToPNGBytes(*g, scale, png, error))
    return FailCommand(kCommand, error);
  session->Close();
  std::error_code ec;
  if (!WriteWholeFile(outputPath, png, ec))
    return FailCommand(kCommand, "cannot write " + Quoted(outputPath) + ": " + ec.message());
  return kExitOk;
}
