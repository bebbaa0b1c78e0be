#pragma once
// The subcommands of the tidelark tool. Each takes the arguments after its own name and
// returns the process exit status (0 success, 2 bad input or failure).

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

constexpr int kExitOk = 0;
constexpr int kExitFailure = 2;
