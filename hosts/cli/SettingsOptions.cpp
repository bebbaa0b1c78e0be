// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/SettingsOptions.h"

#include "hosts/cli/CommandLine.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/StateFile.h"
#include "hosts/cli/TerminalText.h"

const char* const kSettingsHelp =
  "  --state FILE        restore a saved state (368 bytes: 46 little-endian doubles)\n"
  "  --force             restore a state file of another size anyway, as a host would: the\n"
  "                      whole values it holds fill the parameters from the first on, the\n"
  "                      next parameter is set as if it held 0 (so an empty file turns\n"
  "                      \"Power\" off), the rest keep their values; bytes after the 46th\n"
  "                      value are ignored\n"
  "  --preset N|NAME     recall factory preset slot N, or the factory preset of that name\n"
  "  --slot N            load preset slot N (0 to 39) as the preset browser does: recall it,\n"
  "                      then apply the user preset file of that slot over it\n"
  "  --set NAME=VALUE    change a parameter as a host does, so linked parameters follow;\n"
  "                      NAME is the display name in any case, the LV2 port symbol\n"
  "                      (l_threshold) or the index (see 'tidelark info'); VALUE is the\n"
  "                      value as 'tidelark info' lists it (\"L Threshold=18\": 18 dB below\n"
  "                      full scale), one of the texts the parameter or the editor shows\n"
  "                      (\"1/4\", \"ext 1\", \"FR\", \"4x\"), or a number as the editor shows it,\n"
  "                      with its unit (\"L Threshold=-18 dB\"); a threshold with the\n"
  "                      editor's sign but no unit (-18) is refused, any other value out of\n"
  "                      range is set to the nearest end of the range with a note;\n"
  "                      repeatable, applied in command-line order\n";

// Registers the five options on the parser; their values land in options only when the parser
// parses, so options must outlive that parse.
void AddSettingsOptions(CLI::App& parser, SettingsOptions& options)
{
  // The path is checked with kFileName while the command line is parsed, before ReadSettings sees
  // it.
  parser.add_option("--state", options.statePath)->check(kFileName);
  // With disable_flag_override, CLI11 refuses a value given to the flag, such as --force=false, so
  // the flag can only turn force on.
  parser.add_flag("--force", options.force)->disable_flag_override();
  parser.add_option("--preset", options.preset);
  // The slot is kept as text, so ReadSettings can report a non-number with its own message instead
  // of the parser's.
  parser.add_option("--slot", options.slot);
  // Each --set takes exactly one value; several assignments need the option repeated, and the
  // vector keeps them in command-line order.
  parser.add_option("--set", options.assignments)->allow_extra_args(false);
}

// usageError is cleared first, so it stays false on every failure except a bad slot; preset and
// assignments are copied as they are, unchecked here.
std::optional<InstanceSettings> ReadSettings(const SettingsOptions& options, bool& usageError, std::string& error)
{
  usageError = false;
  InstanceSettings settings;
  settings.preset = options.preset;
  settings.assignments = options.assignments;
  if (options.slot)
  {
    // An empty optional here means the text is not a whole number, e.g. "3x" or "", which is a
    // usage error.
    settings.slot = ParseWholeNumber<int>(*options.slot);
    if (!settings.slot)
    {
      usageError = true;
      error = "--slot needs a slot number, not " + Quoted(*options.slot);
      return std::nullopt;
    }
  }
  // An empty statePath means no --state was given; when ReadStateFile fails it has already written
  // error, and usageError stays false.
  if (!options.statePath.empty() && !(settings.state = ReadStateFile(options.statePath, options.force, error)))
    return std::nullopt;
  return settings;
}
