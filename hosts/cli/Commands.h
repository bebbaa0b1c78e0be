// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subcommands of the tidelark tool. Each takes the arguments after its own name and
// returns the process exit status: kExitOk, or the status of what stopped it (ExitStatus).

#include <span>
#include <string_view>

using Args = std::span<const std::string_view>;

int RunInfo(Args args);    // tidelark info
int RunRender(Args args);  // tidelark render
int RunPresets(Args args); // tidelark presets
int RunPreset(Args args);  // tidelark preset save|reset
int RunSnapshot(Args args); // tidelark snapshot
int RunEditor(Args args);   // tidelark editor
int RunLive(Args args);     // tidelark live

// What stops a command: a usage error (an unknown command or option, a missing, malformed or
// out-of-range argument, options that clash, an output that would replace an input), or a
// failure to do the work (a file that cannot be read or written, a device that fails, a render
// that fails).
enum class EError
{
  Usage,
  Failure
};

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The exit status of an error of the kind: the one place that decides it.
constexpr int ExitStatus(EError kind) { return kind == EError::Usage ? kExitUsage : kExitFailure; }
