// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark live: Tidelark as a program of its own. The editor in a window controls an instance
// that runs on the sound card: the live input (or a file played in a loop) goes through it to
// the output on the backend's real-time thread, at the device's rate and block size. The
// instance's state is kept between runs like a host keeps it with a session: restored at start,
// saved when the window closes, on SIGINT / SIGTERM / SIGHUP, and when the device goes away.

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "framework/plug/IPlugConstants.h"
#include "hosts/cli/AudioSource.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/EditorSession.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/InstanceSettings.h"
#include "hosts/cli/LiveAudio.h"
#include "hosts/cli/LiveEngine.h"
#include "hosts/cli/LiveStateFile.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/RenderOptions.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/StopSignals.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"

namespace
{
constexpr const char* kCommand = "live";
constexpr const char* kLiveUsage = "usage: tidelark live [OPTIONS]\n"
                                   "       tidelark live --list-devices [--backend NAME]\n";
// Sample rates are whole numbers of hertz; anything above this is a typing error.
constexpr unsigned kMaxRateHz = 1536000;

std::string BackendList()
{
  std::string list;
  for (const std::string& name : LiveAudio::BackendNames())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

std::string HelpText()
{
  return std::string(kLiveUsage) +
         "\n"
         "Runs Tidelark on the sound card with its editor in a window: the live input (or a file\n"
         "played in a loop) goes through the plug-in to the output, at the device's sample rate and\n"
         "block size. Closing the window (also Ctrl+Q or Ctrl+W in it), Ctrl-C or SIGTERM ends it.\n"
         "\n"
         "Under JACK the program is the client \"Tidelark\" with the ports in_l, in_r (the live\n"
         "input; not there with --input), sc_l, sc_r (the side-chain key, which the key sources\n"
         "\"ext 1\" and \"ext 2\" hear) and out_l, out_r. The input and output ports are connected to\n"
         "the device's at start; connect the side-chain ports yourself (a patchbay, jack_connect).\n"
         "\n"
         "The plug-in's state is restored at start and saved at exit, as a host keeps it with a\n"
         "session, in $XDG_STATE_HOME/tidelark/live.state (default ~/.local/state/tidelark/). The\n"
         "settings below apply over the restored state (--state in place of it); a saved state that\n"
         "cannot be read is reported and the plug-in starts from its defaults.\n"
         "\n"
         "Options:\n"
         "  --input FILE        play FILE (mono or stereo, at the device's rate) in a loop instead\n"
         "                      of the live input\n"
         "  --backend NAME      the audio backend: " + BackendList() + " (default: the first\n"
         "                      that has devices)\n"
         "  --list-devices      list the backend's devices and the rates they run at, then exit\n"
         "  --device NAME|ID    the device, by its name or ID in --list-devices (default: the\n"
         "                      backend's default output)\n"
         "  --rate HZ           sample rate (default: FILE's rate where the device runs at it, else\n"
         "                      the device's); a rate the device does not run at is an error\n"
         "  --block FRAMES      frames per block asked of the device (default 256); the device may\n"
         "                      choose another (JACK's is the server's)\n"
         "  --no-window         run without the editor, until Ctrl-C or SIGTERM\n"
         "  --verbose           let the sound libraries print their own messages on stderr (a\n"
         "                      sound server that does not answer, a missing device); without it\n"
         "                      only the tool's own messages show\n" +
         kSettingsHelp +
         "  -h, --help          this help\n" +
         kExitStatusHelp;
}

struct LiveOptions
{
  EditorSessionOptions session; // --input: the file played in a loop in place of the live input
  std::string backend;
  bool listDevices = false;
  std::string device;
  std::optional<std::string> rate;
  std::optional<std::string> block;
  bool noWindow = false;
  bool verbose = false;
};

// A number option's value, from 1 to max; otherwise a usage error naming the option.
bool ReadCount(const std::optional<std::string>& text, const char* option, unsigned max, unsigned& value,
               std::string& error)
{
  if (!text)
    return true;
  const auto number = ParseWholeNumber<unsigned>(*text);
  if (!number || *number == 0 || *number > max)
  {
    error = std::string(option) + " needs a whole number from 1 to " + std::to_string(max) + ", not " + Quoted(*text);
    return false;
  }
  value = *number;
  return true;
}

// The instance's settings: the saved session state unless --state gives one, then the rest of
// the settings over it.
std::optional<InstanceSettings> SessionSettings(const SettingsOptions& options, const std::string& statePath,
                                                bool& usageError, std::string& error)
{
  auto settings = ReadSettings(options, usageError, error);
  if (!settings || settings->state)
    return settings;
  std::string problem;
  settings->state = LoadLiveState(statePath, problem);
  if (!problem.empty())
    std::fprintf(stderr, "tidelark live: ignoring the saved state: %s; starting from the defaults\n",
                 problem.c_str());
  return settings;
}

void RunWithoutWindow(Tidelark& plug, const LiveAudio& audio, std::string& failure)
{
  while (!StopRequested() && !audio.Failed(failure))
  {
    plug.OnTimerTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimerPeriodMs));
  }
}
} // namespace

int RunLive(Args args)
{
  CLI::App parser;
  bool help = false;
  PrepareCommandParser(parser, help);
  LiveOptions options;
  AddEditorSessionOptions(parser, options.session);
  parser.add_option("--backend", options.backend);
  parser.add_flag("--list-devices", options.listDevices)->disable_flag_override();
  parser.add_option("--device", options.device);
  parser.add_option("--rate", options.rate);
  parser.add_option("--block", options.block);
  parser.add_flag("--no-window", options.noWindow)->disable_flag_override();
  parser.add_flag("--verbose", options.verbose)->disable_flag_override();
  std::string error;
  if (!ParseCommandLine(parser, args, error))
    return FailUsage(kCommand, error, kLiveUsage);
  if (help)
  {
    std::fputs(HelpText().c_str(), stdout);
    return kExitOk;
  }
  LiveStreamRequest request;
  request.device = options.device;
  if (!ReadCount(options.rate, "--rate", kMaxRateHz, request.rateHz, error) ||
      !ReadCount(options.block, "--block", static_cast<unsigned>(kMaxBlockSize), request.blockFrames, error))
    return FailUsage(kCommand, error, kLiveUsage);

  // The session state's file, which a run replaces at its end, may not be a file the run reads;
  // checked before anything is read or opened. Listing the devices writes nothing.
  std::string statePath;
  if (!options.listDevices)
  {
    if ((statePath = LiveStatePath(error)).empty())
      return FailCommand(kCommand, error);
    if (const auto clash = FindSessionClash(options.session, {{"the session state file", statePath}}))
      return FailCommand(kCommand, *clash, EError::Usage);
  }

  if (!LiveAudio::IsBackendName(options.backend, error))
    return FailCommand(kCommand, error, EError::Usage);
  const std::unique_ptr<LiveAudio> audio = LiveAudio::Create(options.backend, options.verbose, error);
  if (!audio)
    return FailCommand(kCommand, error);
  if (options.listDevices)
  {
    std::fputs(audio->DeviceTable().c_str(), stdout);
    return kExitOk;
  }

  // From here on a stop request is noted and honoured once the stream runs, so that the state is
  // saved whenever it comes; a second one ends the process at once.
  CatchStopSignals();
  bool usageError = false;
  auto settings = SessionSettings(options.session.settings, statePath, usageError, error);
  if (!settings)
    return usageError ? FailUsage(kCommand, error, kLiveUsage) : FailCommand(kCommand, error);

  // A file plays from memory, read before the stream starts: the callback never touches the disk.
  const std::string& inputPath = options.session.inputPath;
  AudioBuffer loop;
  if (!inputPath.empty())
  {
    const std::unique_ptr<AudioSource> source = OpenAudioFile(inputPath, error);
    if (!source || !ReadWholeSource(*source, loop, error))
      return FailCommand(kCommand, error);
    request.preferredRateHz = static_cast<unsigned>(loop.sampleRateHz);
  }
  request.wantInput = inputPath.empty();

  EError kind = EError::Failure;
  const auto session = EditorSession::Start(std::move(*settings), kCommand, kind, error);
  if (!session)
    return FailCommand(kCommand, error, kind);
  Tidelark& plug = session->Plug();
  if (!audio->Open(request, error))
    return FailCommand(kCommand, error);
  const auto rate = static_cast<int>(audio->RateHz());
  if (!inputPath.empty() && loop.sampleRateHz != rate)
    return FailCommand(kCommand, Quoted(inputPath) + " is at " + std::to_string(loop.sampleRateHz) +
                                   " Hz but " + Quoted(audio->DeviceName()) + " runs at " + std::to_string(rate) +
                                   " Hz");
  if (!CheckInputRate(Quoted(audio->DeviceName()), rate, error))
    return FailCommand(kCommand, error);
  if (request.blockFrames && request.blockFrames != audio->BlockFrames())
    std::fprintf(stderr, "tidelark live: %s runs at blocks of %u frames, not %u\n", Quoted(audio->DeviceName()).c_str(),
                 audio->BlockFrames(), request.blockFrames);

  // The editor opens before the audio starts, so a missing display stops nothing that runs.
  if (!options.noWindow)
  {
    if (!session->OpenEditor(error))
      return FailCommand(kCommand, error);
    if (!session->OpenWindow(error))
      return FailCommand(kCommand, "cannot open a window: " + error + " (--no-window runs without the editor)");
  }

  LiveEngine engine(plug, inputPath.empty() ? nullptr : &loop);
  engine.Prepare(rate, static_cast<int>(audio->BlockFrames()));
  if (!audio->Start(engine, error))
    return FailCommand(kCommand, error);

  // The editor's meters and parameter updates, until the window closes, a signal asks to stop or
  // the stream stops by itself (the reason for the last in failure).
  std::string failure;
  if (options.noWindow)
    RunWithoutWindow(plug, *audio, failure);
  else
    session->RunWindow([&] {
      plug.OnTimerTick();
      return !(StopRequested() || audio->Failed(failure));
    });
  audio->Stop();
  session->Close();

  // The state is kept whatever ended the run, a lost device included.
  const bool saved = SaveLiveState(statePath, CurrentState(plug), error);
  if (!failure.empty())
    return FailCommand(kCommand, failure + (saved ? "" : "; " + error));
  return saved ? kExitOk : FailCommand(kCommand, error);
}
