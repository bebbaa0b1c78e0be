// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark: runs the plug-in outside a host: its identity, offline rendering, presets and live audio.

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "framework/files/OutputFile.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Suggestions.h"
#include "hosts/cli/TerminalText.h"
#include "hosts/cli/ToolVersion.h"

namespace
{
constexpr const char* kUsage =
  "usage: tidelark COMMAND [OPTIONS]\n"
  "\n"
  "Commands:\n"
  "  info                      the plug-in's identity, parameters and preset slots\n"
  "  render [OPTIONS] IN OUT   run an audio file through the plug-in (see 'tidelark render --help')\n"
  "  presets                   the 40 preset slots as the preset browser lists them\n"
  "  preset save N NAME [...]  store the user preset of slot N (see 'tidelark preset --help')\n"
  "  preset reset N            delete the user preset of slot N\n"
  "  editor [OPTIONS]          the editor in a window on a live instance (see 'tidelark editor --help')\n"
  "  live [OPTIONS]            Tidelark on the sound card, with its editor (see 'tidelark live --help')\n"
  "  snapshot [OPTIONS] OUT.png  the editor drawn to a PNG image (see 'tidelark snapshot --help')\n"
  "\n"
  "Options:\n"
  "  -h, --help                this help\n"
  "  --version                 the program's name, the product and its version\n"
  "\n"
  "Run 'tidelark COMMAND --help' for a command's options.\n";

// What an unknown command is compared with.
const std::vector<std::string> kCommandNames = {"info", "render",   "presets", "preset", "editor",
                                                "live", "snapshot", "help",    "--help", "--version"};

// The whole help: the usage lines, then the exit statuses.
std::string ToolHelp() { return std::string(kUsage) + kExitStatusHelp; }
} // namespace

int main(int argc, char** argv)
{
  // Past a file-size limit (ulimit -f) a write then fails with "File too large", which is
  // reported like any other failed write and leaves no partial output, instead of the
  // process being killed with its outputs half done.
  std::signal(SIGXFSZ, SIG_IGN);
  InstallTempFileCleanupOnSignal();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty())
  {
    std::fputs(kUsage, stderr);
    return ExitStatus(EError::Usage);
  }
  const std::string_view command = args.front();
  const Args rest(args.data() + 1, args.size() - 1);
  if (command == "--help" || command == "-h" || command == "help")
  {
    std::fputs(ToolHelp().c_str(), stdout);
    return kExitOk;
  }
  if (command == "--version")
  {
    std::printf("%s\n", ToolVersionLine().c_str());
    return kExitOk;
  }
  if (command == "info")
    return RunInfo(rest);
  if (command == "render")
    return RunRender(rest);
  if (command == "presets")
    return RunPresets(rest);
  if (command == "preset")
    return RunPreset(rest);
  if (command == "snapshot")
    return RunSnapshot(rest);
  if (command == "editor")
    return RunEditor(rest);
  if (command == "live")
    return RunLive(rest);
  std::fprintf(stderr, "tidelark: unknown %s %s%s\n\n%s", command.starts_with('-') ? "option" : "command",
               Quoted(command).c_str(),
               DidYouMean(NearestNames(command, kCommandNames)).c_str(), kUsage);
  return ExitStatus(EError::Usage);
}
