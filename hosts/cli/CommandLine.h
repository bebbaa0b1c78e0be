// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of one subcommand, parsed by CLI11. Each command defines its options on a
// CLI::App (the settings options through SettingsOptions.h, the same for every command that
// takes them); this parses and turns CLI11's errors into the tool's one-line messages.

#include <string>

#include <CLI/CLI.hpp>

#include "hosts/cli/Commands.h"

// Readies a subcommand's parser: its --help (-h) flag sets help (each command prints its own
// help text, not a generated one), and arguments it does not know are reported in the tool's words.
void PrepareCommandParser(CLI::App& parser, bool& help);

// Refuses an empty file name: add it to every option that takes one.
extern const CLI::Validator kFileName;

// Parses args into the options defined on parser. On a usage error returns false with the
// message in error (unknown option, missing or unexpected value, unexpected argument).
bool ParseCommandLine(CLI::App& parser, Args args, std::string& error);

// The help paragraph on errors and exit statuses, the same for every command.
extern const char* const kExitStatusHelp;

// Prints "tidelark COMMAND: message" on stderr and returns the exit status of the error's kind.
int FailCommand(const char* command, const std::string& message, EError kind = EError::Failure);
// A usage error followed by the command's usage lines, so the user sees at once how the command
// is called; returns the usage error's exit status.
int FailUsage(const char* command, const std::string& message, const char* usage);
