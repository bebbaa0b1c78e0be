// tidelark presets, tidelark preset save|reset: the user preset store from the command line.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/cli/Commands.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/ParamArgs.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"

namespace
{
constexpr const char* kPresetsUsage =
  "usage: tidelark presets\n"
  "\n"
  "Lists the preset slots as the preset browser's menu shows them: the factory preset's\n"
  "name, \"empty\" for an unused slot, or \"- User: \" and the stored name for a slot with a\n"
  "user preset file. '*' marks the current slot of a new instance.\n";

constexpr const char* kPresetUsage =
  "usage: tidelark preset save N NAME [--state FILE] [--set NAME=VALUE ...]\n"
  "       tidelark preset reset N\n"
  "\n"
  "save   writes the user preset file of slot N (0 to 39) under the name NAME, from the\n"
  "       default settings (slot 0's user preset is not applied first) changed by the\n"
  "       options, in this order:\n"
  "         --state FILE       restore a saved state: 46 little-endian doubles, 368 bytes\n"
  "         --set NAME=VALUE   change a parameter as the host would (coupling applies);\n"
  "                            NAME is a display name or an index, VALUE is in the\n"
  "                            parameter's unit or one of its value texts; repeatable\n"
  "       \"OverSampling\", \"Delta\" and \"Comparison slot\" are never stored.\n"
  "reset  deletes the user preset file of slot N; the slot shows its factory preset again.\n"
  "\n"
  "Files live in $XDG_DATA_HOME (or ~/.local/share)/Quillmere/Tidelark Presets/.\n";

// A slot number from 0 to kNumPresets - 1, in plain decimal.
std::optional<int> ParseSlot(std::string_view text)
{
  const auto slot = ParseWholeNumber<int>(text);
  if (!slot || *slot < 0 || *slot >= kNumPresets)
    return std::nullopt;
  return slot;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int Fail(const char* command, const std::string& message)
{
  std::fprintf(stderr, "tidelark %s: %s\n", command, message.c_str());
  return kExitFailure;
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

int RunPresetSave(Args args)
{
  constexpr const char* kCommand = "preset save";
  std::vector<std::string_view> positional;
  std::optional<std::string> statePath;
  std::vector<std::string_view> assignments;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string_view arg = args[i];
    if (!optionsEnded && IsHelp(arg))
    {
      std::fputs(kPresetUsage, stdout);
      return kExitOk;
    }
    if (!optionsEnded && (arg == "--state" || arg == "--set"))
    {
      if (i + 1 >= args.size())
        return Fail(kCommand, std::string(arg) + " needs a value");
      if (arg == "--state")
        statePath = std::string(args[++i]);
      else
        assignments.push_back(args[++i]);
    }
    else if (!optionsEnded && arg == "--")
      optionsEnded = true;
    else if (!optionsEnded && arg.starts_with("--"))
      return Fail(kCommand, "unknown option " + Quoted(arg) + " (see 'tidelark preset --help')");
    else
      positional.push_back(arg);
  }
  if (positional.size() != 2)
    return Fail(kCommand, "expected a slot number and a name (see 'tidelark preset --help')");
  const auto slot = ParseSlot(positional[0]);
  if (!slot)
    return Fail(kCommand, "slot " + Quoted(positional[0]) + " is not a number from 0 to " +
                            std::to_string(kNumPresets - 1));
  const std::string name(positional[1]);
  if (!IsValidUtf8(name))
    return Fail(kCommand, "the name is not valid UTF-8 text");

  // A new instance without the start-up user preset: the file depends only on the arguments.
  Tidelark plug;
  plug.RegisterHostParameters();
  std::vector<ParamAssignment> changes;
  for (const std::string_view text : assignments)
  {
    std::string error;
    const auto change = ParseParamAssignment(plug, text, error);
    if (!change)
      return Fail(kCommand, "--set: " + error);
    changes.push_back(*change);
  }
  if (statePath)
  {
    std::string error;
    const auto state = ReadStateFile(*statePath, /*force=*/false, error);
    if (!state)
      return Fail(kCommand, error);
    RestoreState(plug, *state);
  }
  for (const ParamAssignment& change : changes)
  {
    if (IsUserPresetExcludedParam(change.paramIdx))
      std::fprintf(stderr, "tidelark %s: note: '%s' is not stored in user presets\n", kCommand,
                   plug.GetParam(change.paramIdx)->GetName());
    ApplyHostChange(plug, change, kCommand);
  }

  const auto file = SlotFile(*slot);
  if (!file)
    return Fail(kCommand, kNoFolderMessage);
  std::error_code ec;
  if (!SaveUserPreset(*slot, MakeUserPresetParams(plug), name, &ec))
    return Fail(kCommand, "cannot write " + Quoted(*file) + ": " + ec.message());
  std::printf("slot %d: saved \"%s\" to %s\n", *slot, Printable(name).c_str(), file->c_str());
  return kExitOk;
}

int RunPresetReset(Args args)
{
  constexpr const char* kCommand = "preset reset";
  std::vector<std::string_view> positional;
  for (const std::string_view arg : args)
  {
    if (IsHelp(arg))
    {
      std::fputs(kPresetUsage, stdout);
      return kExitOk;
    }
    if (arg.starts_with("--"))
      return Fail(kCommand, "unknown option " + Quoted(arg) + " (see 'tidelark preset --help')");
    positional.push_back(arg);
  }
  if (positional.size() != 1)
    return Fail(kCommand, "expected one slot number (see 'tidelark preset --help')");
  const auto slot = ParseSlot(positional[0]);
  if (!slot)
    return Fail(kCommand, "slot " + Quoted(positional[0]) + " is not a number from 0 to " +
                            std::to_string(kNumPresets - 1));
  const auto file = SlotFile(*slot);
  if (!file)
    return Fail(kCommand, kNoFolderMessage);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*file, ec))
  {
    std::printf("slot %d: no user preset file (%s)\n", *slot, file->c_str());
    return kExitOk;
  }
  if (!DeleteFileIfPresent(UserPresetPath(*slot), &ec))
    return Fail(kCommand, "cannot delete " + Quoted(*file) + ": " + ec.message());
  std::printf("slot %d: deleted %s\n", *slot, file->c_str());
  return kExitOk;
}
} // namespace

int RunPresets(Args args)
{
  for (const std::string_view arg : args)
  {
    if (IsHelp(arg))
    {
      std::fputs(kPresetsUsage, stdout);
      return kExitOk;
    }
    return Fail("presets", "unexpected argument " + Quoted(arg) + " (see 'tidelark presets --help')");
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
  if (args.empty())
  {
    std::fputs(kPresetUsage, stderr);
    return kExitFailure;
  }
  const std::string_view action = args.front();
  const Args rest(args.data() + 1, args.size() - 1);
  if (IsHelp(action))
  {
    std::fputs(kPresetUsage, stdout);
    return kExitOk;
  }
  if (action == "save")
    return RunPresetSave(rest);
  if (action == "reset")
    return RunPresetReset(rest);
  return Fail("preset", "unknown action " + Quoted(action) + ": expected save or reset\n\n" + kPresetUsage);
}
