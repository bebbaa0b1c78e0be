// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/CommandLine.h"

#include <cstdio>
#include <vector>

#include "hosts/cli/Suggestions.h"
#include "hosts/cli/TerminalText.h"

namespace
{
// CLI11 names the option at the start of its message ("--block: 1 required INT missing").
std::string OptionNamed(const std::string& message) { return message.substr(0, message.find(':')); }

// A usage error in the tool's words; CLI11's own text (escaped) where there is no better one.
std::string UsageErrorText(const CLI::ParseError& error)
{
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
  {
    if (what.find("disallowed flag override") != std::string::npos)
      return "option --" + what.substr(0, what.find(' ')) + " takes no value";
    if (what.find("required") != std::string::npos)
      return "option " + OptionNamed(what) + " needs a value";
  }
  // A check of ours on an option's value: "--state: needs a file name".
  if (dynamic_cast<const CLI::ValidationError*>(&error) && what.find(": ") != std::string::npos)
    return "option " + OptionNamed(what) + " " + what.substr(what.find(": ") + 2);
  return Quoted(what);
}

// The long names of the parser's options ("--set"), which an unknown option is compared with.
std::vector<std::string> OptionNames(const CLI::App& parser)
{
  std::vector<std::string> names;
  for (const CLI::Option* option : parser.get_options())
    for (const std::string& name : option->get_lnames())
      names.push_back("--" + name);
  return names;
}
} // namespace

const char* const kExitStatusHelp =
  "\n"
  "Errors go to stderr. Exit status: 0 when done; 1 when the work fails (a file that cannot be\n"
  "read or written, a device that fails, a render that fails); 2 for a usage error (an unknown\n"
  "command or option, a missing, malformed or out-of-range value, options that clash, an output\n"
  "that would replace an input).\n";

const CLI::Validator kFileName(
  [](const std::string& value) { return value.empty() ? std::string("needs a file name") : std::string(); }, "FILE");

void PrepareCommandParser(CLI::App& parser, bool& help)
{
  parser.set_help_flag();
  parser.allow_extras();
  parser.add_flag("--help,-h", help)->disable_flag_override();
}

bool ParseCommandLine(CLI::App& parser, Args args, std::string& error)
{
  std::vector<std::string> argv = {parser.get_name()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<const char*> pointers;
  for (const std::string& arg : argv)
    pointers.push_back(arg.c_str());
  try
  {
    parser.parse(static_cast<int>(pointers.size()), pointers.data());
  }
  catch (const CLI::ParseError& e)
  {
    error = UsageErrorText(e);
    return false;
  }
  // What no option or operand took: an unknown option, or an argument the command has no place for.
  for (const std::string& extra : parser.remaining())
  {
    if (extra == "--")
      continue;
    if (extra.size() > 1 && extra.front() == '-')
      error = "unknown option " + Quoted(extra) + DidYouMean(NearestNames(extra.substr(0, extra.find('=')), OptionNames(parser)));
    else
      error = "unexpected argument " + Quoted(extra);
    return false;
  }
  return true;
}

int FailCommand(const char* command, const std::string& message, EError kind)
{
  std::fprintf(stderr, "tidelark %s: %s\n", command, message.c_str());
  return ExitStatus(kind);
}

int FailUsage(const char* command, const std::string& message, const char* usage)
{
  std::fprintf(stderr, "tidelark %s: %s (see 'tidelark %s --help')\n%s", command, message.c_str(), command, usage);
  return ExitStatus(EError::Usage);
}
