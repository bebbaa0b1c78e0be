// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark presets, tidelark preset save|reset: the user preset store from the command line.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/cli/CommandLine.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/ParamArgs.h"
#include "hosts/cli/PathClash.h"
#include "hosts/cli/InstanceSettings.h"
#include "hosts/cli/SettingsOptions.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/Suggestions.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"

namespace
{
constexpr const char* kPresetsUsage = "usage: tidelark presets\n";
constexpr const char* kPresetsHelp =
  "\n"
  "Lists the preset slots as the preset browser's menu shows them: the factory preset's\n"
  "name, \"empty\" for an unused slot, or \"- User: \" and the stored name for a slot with a\n"
  "user preset file. '*' marks the current slot of a new instance.\n";

constexpr const char* kPresetUsage =
  "usage: tidelark preset save [OPTIONS] N NAME\n"
  "       tidelark preset reset N\n";

std::string PresetHelp()
{
  return std::string(kPresetUsage) +
         "\n"
         "save   writes the user preset file of slot N (0 to 39) under the name NAME, from the\n"
         "       default settings (slot 0's user preset is not applied first) changed by the\n"
         "       settings options, applied in this order:\n" +
         kSettingsHelp +
         "       \"OverSampling\", \"Delta\" and \"Comparison slot\" are never stored.\n"
         "reset  deletes the user preset file of slot N; the slot shows its factory preset again.\n"
         "\n"
         "Files live in $XDG_DATA_HOME (or ~/.local/share)/Quillmere/Tidelark Presets/.\n" +
         kExitStatusHelp;
}

// Why text is refused as a slot number.
std::string NotASlotMessage(const std::string& text)
{
  return "slot " + Quoted(text) + " is not a number from 0 to " + std::to_string(kNumPresets - 1);
}

// A slot number from 0 to kNumPresets - 1, in plain decimal.
std::optional<int> ParseSlot(std::string_view text)
{
  const auto slot = ParseWholeNumber<int>(text);
  if (!slot || *slot < 0 || *slot >= kNumPresets)
    return std::nullopt;
  return slot;
}

// The expanded file of a slot, or nothing when no user data folder is known.
std::optional<std::string> SlotFile(int slot)
{
  const std::string path = ExpandLocalAppData(UserPresetPath(slot));
  if (path.find(kLocalAppDataToken) != std::string::npos)
    return std::nullopt;
  return path;
}

constexpr const char* kNoFolderMessage = "no folder for user presets: set HOME or XDG_DATA_HOME to an absolute path";

// Control characters of a hand-edited name would act on the terminal; they print as '?'.
std::string Printable(std::string text)
{
  for (char& c : text)
  {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      c = '?';
  }
  return text;
}

bool IsValidUtf8(const std::string& text)
{
  try
  {
    (void)nlohmann::json(text).dump();
    return true;
  }
  catch (const nlohmann::json::type_error&)
  {
    return false;
  }
}

// The command line of a preset action (save, reset): its --help flag and its operands, the
// first a slot number. The action adds its own options to parser before Parse.
struct PresetActionLine
{
  explicit PresetActionLine(const char* commandName)
    : command(commandName), parser(std::string("tidelark ") + commandName)
  {
    PrepareCommandParser(parser, help);
  }

  // Parses args, which must hold nOperands operands (countError says so otherwise), and returns
  // the slot; after the help, or a usage error with the usage lines, returns nothing with the
  // exit status in status.
  std::optional<int> Parse(Args args, size_t nOperands, const char* countError, int& status)
  {
    parser.add_option("operands", operands);
    std::string error;
    if (!ParseCommandLine(parser, args, error))
      status = FailUsage(command, error, kPresetUsage);
    else if (help)
    {
      std::fputs(PresetHelp().c_str(), stdout);
      status = kExitOk;
    }
    else if (operands.size() != nOperands)
      status = FailUsage(command, countError, kPresetUsage);
    else if (const auto slot = ParseSlot(operands.front()))
      return slot;
    else
      status = FailUsage(command, NotASlotMessage(operands.front()), kPresetUsage);
    return std::nullopt;
  }

  const char* command;
  bool help = false;
  std::vector<std::string> operands;
  CLI::App parser;
};

int RunPresetSave(Args args)
{
  constexpr const char* kCommand = "preset save";
  PresetActionLine line(kCommand);
  SettingsOptions settingsOptions;
  AddSettingsOptions(line.parser, settingsOptions);
  int status = kExitOk;
  const auto slot = line.Parse(args, 2, "expected a slot number and a name", status);
  if (!slot)
    return status;
  const std::string& name = line.operands[1];
  if (!IsValidUtf8(name))
    return FailCommand(kCommand, "the name is not valid UTF-8 text", EError::Usage);
  const auto file = SlotFile(*slot);
  if (!file)
    return FailCommand(kCommand, kNoFolderMessage);
  // The slot's file may not replace the state file that is read; checked before either is touched.
  if (const auto clash = FindPathClash({{"--state", settingsOptions.statePath}}, {{"N", *file}}))
    return FailCommand(kCommand, *clash, EError::Usage);
  std::string error;
  bool usageError = false;
  auto settings = ReadSettings(settingsOptions, usageError, error);
  if (!settings)
    return usageError ? FailUsage(kCommand, error, kPresetUsage) : FailCommand(kCommand, error);

  // A new instance without the start-up user preset: the file depends only on the arguments.
  Tidelark plug;
  const auto checked = CheckSettings(plug, std::move(*settings), error);
  if (!checked)
    return FailCommand(kCommand, error, EError::Usage);
  for (const ParamAssignment& change : checked->changes)
  {
    if (IsUserPresetExcludedParam(change.paramIdx))
      std::fprintf(stderr, "tidelark %s: note: '%s' is not stored in user presets\n", kCommand,
                   plug.GetParam(change.paramIdx)->GetName());
  }
  if (!ApplySettings(plug, *checked, kCommand, error))
    return FailCommand(kCommand, error);

  std::error_code ec;
  if (!SaveUserPreset(*slot, MakeUserPresetParams(plug), name, &ec))
    return FailCommand(kCommand, "cannot write " + Quoted(*file) + ": " + ec.message());
  std::printf("slot %d: saved \"%s\" to %s\n", *slot, Printable(name).c_str(), file->c_str());
  return kExitOk;
}

int RunPresetReset(Args args)
{
  constexpr const char* kCommand = "preset reset";
  PresetActionLine line(kCommand);
  int status = kExitOk;
  const auto slot = line.Parse(args, 1, "expected one slot number", status);
  if (!slot)
    return status;
  const auto file = SlotFile(*slot);
  if (!file)
    return FailCommand(kCommand, kNoFolderMessage);
  std::error_code ec;
  const bool present = std::filesystem::is_regular_file(*file, ec);
  // Also when there is no file: the leftovers of killed saves go either way.
  if (!DeleteFileIfPresent(UserPresetPath(*slot), &ec))
    return FailCommand(kCommand, "cannot delete " + Quoted(*file) + ": " + ec.message());
  if (present)
    std::printf("slot %d: deleted %s\n", *slot, file->c_str());
  else
    std::printf("slot %d: no user preset file (%s)\n", *slot, file->c_str());
  return kExitOk;
}
} // namespace

int RunPresets(Args args)
{
  constexpr const char* kCommand = "presets";
  bool help = false;
  CLI::App parser("tidelark presets");
  PrepareCommandParser(parser, help);
  std::string error;
  if (!ParseCommandLine(parser, args, error))
    return FailUsage(kCommand, error, kPresetsUsage);
  if (help)
  {
    std::fputs(kPresetsUsage, stdout);
    std::fputs(kPresetsHelp, stdout);
    std::fputs(kExitStatusHelp, stdout);
    return kExitOk;
  }
  const Tidelark plug;
  for (int slot = 0; slot < plug.NPresets(); ++slot)
  {
    const char mark = slot == plug.GetCurrentPresetIdx() ? '*' : ' ';
    std::printf("%c %2d  %s\n", mark, slot, Printable(PresetMenuText(plug, slot)).c_str());
  }
  return kExitOk;
}

int RunPreset(Args args)
{
  constexpr const char* kCommand = "preset";
  if (args.empty())
  {
    std::fputs(kPresetUsage, stderr);
    return ExitStatus(EError::Usage);
  }
  const std::string_view action = args.front();
  const Args rest(args.data() + 1, args.size() - 1);
  if (action == "--help" || action == "-h")
  {
    std::fputs(PresetHelp().c_str(), stdout);
    return kExitOk;
  }
  if (action == "save")
    return RunPresetSave(rest);
  if (action == "reset")
    return RunPresetReset(rest);
  return FailUsage(kCommand,
                   "unknown action " + Quoted(action) + ": expected save or reset" +
                     DidYouMean(NearestNames(action, {"save", "reset"})),
                   kPresetUsage);
}
