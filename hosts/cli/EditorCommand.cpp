// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark editor: the editor in a window on a live instance. The input (or the built-in demo)
// plays through the instance in a loop at real-time pace, silently, so the meters move; every
// control works. Closing the window, or SIGINT / SIGTERM / SIGHUP, ends it; with --save-state the
// instance's state is then written, ready for 'tidelark render --state'.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "framework/files/OutputFile.h"
#include "framework/plug/IPlugConstants.h"
#include "hosts/cli/AudioSource.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/DemoSignal.h"
#include "hosts/cli/EditorSession.h"
#include "hosts/cli/InstanceSettings.h"
#include "hosts/cli/PendingOutput.h"
#include "hosts/cli/RenderOptions.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/StopSignals.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"

namespace
{
constexpr const char* kCommand = "editor";
constexpr const char* kEditorUsage = "usage: tidelark editor [OPTIONS]\n";
constexpr int kBlockSize = 512;

std::string HelpText()
{
  return std::string(kEditorUsage) +
         "\n"
         "Opens the plug-in's editor in a window on a new instance that plays the input through the\n"
         "engine in a loop at real-time pace, silently, so the meters move. Closing the window (also\n"
         "Ctrl+Q or Ctrl+W in it), Ctrl-C or SIGTERM ends it.\n"
         "\n"
         "Options:\n"
         "  --input FILE        the audio played in a loop (default: the built-in demo)\n"
         "  --save-state FILE   write the instance's state when the editor closes\n" +
         kSettingsHelp +
         "  -h, --help          this help\n" +
         kExitStatusHelp;
}

// Plays audio through the instance block by block, as many blocks as real time asks for.
class LoopPlayer
{
public:
  LoopPlayer(Tidelark& plug, const AudioBuffer& audio)
    : mPlug(plug), mAudio(audio), mIn(2, std::vector<double>(kBlockSize, 0.0)),
      mOut(2, std::vector<double>(kBlockSize, 0.0)), mStart(std::chrono::steady_clock::now())
  {
    mPlug.SetBlockSize(kBlockSize);
    mPlug.SetChannelConnections(kInput, 2);
    mPlug.SetChannelConnections(kOutput, 2);
    mPlug.SetSampleRate(static_cast<double>(audio.sampleRateHz));
    mPlug.OnReset();
  }

  // Catches up with the clock (at most a second of audio at once, after a stall).
  void Play()
  {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    const auto due = static_cast<long long>(elapsed * mAudio.sampleRateHz);
    long long blocks = (due - mPlayed) / kBlockSize;
    blocks = std::min<long long>(blocks, mAudio.sampleRateHz / kBlockSize + 1);
    for (long long b = 0; b < blocks; ++b)
      PlayBlock();
    if (due - mPlayed > mAudio.sampleRateHz)
      mPlayed = due;  // far behind: skip ahead rather than race
  }

private:
  void PlayBlock()
  {
    const size_t n = mAudio.NFrames();
    for (int i = 0; i < kBlockSize; ++i)
    {
      for (int c = 0; c < 2; ++c)
      {
        const auto& ch = mAudio.channels[static_cast<size_t>(std::min(c, mAudio.NChannels() - 1))];
        mIn[static_cast<size_t>(c)][static_cast<size_t>(i)] = n > 0 ? ch[mPosition] : 0.0;
      }
      if (n > 0)
        mPosition = (mPosition + 1) % n;
    }
    const double* ins[2] = {mIn[0].data(), mIn[1].data()};
    double* outs[2] = {mOut[0].data(), mOut[1].data()};
    mPlug.ProcessBuses(ins, 2, nullptr, 0, outs, 2, kBlockSize);
    mPlayed += kBlockSize;
  }

  Tidelark& mPlug;
  const AudioBuffer& mAudio;
  std::vector<std::vector<double>> mIn, mOut;
  std::chrono::steady_clock::time_point mStart;
  long long mPlayed = 0;
  size_t mPosition = 0;
};

} // namespace

int RunEditor(Args args)
{
  CLI::App parser;
  bool help = false;
  PrepareCommandParser(parser, help);
  EditorSessionOptions sessionOptions;
  std::string saveStatePath;
  AddEditorSessionOptions(parser, sessionOptions);
  parser.add_option("--save-state", saveStatePath)->check(kFileName);
  std::string error;
  if (!ParseCommandLine(parser, args, error))
    return FailUsage(kCommand, error, kEditorUsage);
  if (help)
  {
    std::fputs(HelpText().c_str(), stdout);
    return kExitOk;
  }
  // The saved state may not replace a file that is read; checked before anything is touched.
  if (const auto clash = FindSessionClash(sessionOptions, {{"--save-state", saveStatePath}}))
    return FailCommand(kCommand, *clash, EError::Usage);
  bool usageError = false;
  auto settings = ReadSettings(sessionOptions.settings, usageError, error);
  if (!settings)
    return usageError ? FailUsage(kCommand, error, kEditorUsage) : FailCommand(kCommand, error);
  const std::string& inputPath = sessionOptions.inputPath;
  AudioBuffer audio;
  if (inputPath.empty())
    audio = MakeDemoSignal();
  else
  {
    const std::unique_ptr<AudioSource> source = OpenAudioFile(inputPath, error);
    if (!source || !ReadWholeSource(*source, audio, error))
      return FailCommand(kCommand, error);
  }
  if (!CheckInputRate(InputName(inputPath), audio.sampleRateHz, error))
    return FailCommand(kCommand, error);
  // The state file is prepared (unnamed) now, so a bad path fails before the window opens.
  PendingOutput stateFile{saveStatePath, {}};
  if (!stateFile.path.empty() && !stateFile.Open(error))
    return FailCommand(kCommand, error);

  EError kind = EError::Failure;
  const auto session = EditorSession::Start(std::move(*settings), kCommand, kind, error);
  if (!session)
    return FailCommand(kCommand, error, kind);
  Tidelark& plug = session->Plug();
  if (!session->OpenEditor(error))
    return FailCommand(kCommand, error);
  // Before the window shows: a stop asked for once it can be seen is honoured, the state saved.
  CatchStopSignals();
  if (!session->OpenWindow(error))
    return FailCommand(kCommand, "cannot open a window: " + error);

  LoopPlayer player(plug, audio);
  session->RunWindow([&] {
    player.Play();
    plug.OnTimerTick();
    return !StopRequested();
  });
  session->Close();

  if (!stateFile.path.empty())
  {
    const std::vector<uint8_t> state = CurrentState(plug);
    std::error_code ec;
    if (!stateFile.file.Write(std::string_view(reinterpret_cast<const char*>(state.data()), state.size()), ec) ||
        !stateFile.Commit(error))
      return FailCommand(kCommand, ec ? "cannot write " + Quoted(stateFile.path) + ": " + ec.message() : error);
  }
  return kExitOk;
}
