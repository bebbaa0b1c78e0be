#pragma once
// The command line of tidelark render, parsed and checked for form (files and
// parameter names are checked later, where they are used).

#include <optional>
#include <string>
#include <vector>

#include "hosts/cli/Commands.h"
#include "hosts/cli/OutputFormat.h"

struct RenderOptions
{
  bool help = false;
  bool demo = false;           // synthesise the input instead of reading IN
  std::string inputPath;       // empty with demo
  std::string outputPath;
  std::optional<ESampleFormat> format;
  std::string statePath;       // --state
  bool force = false;          // restore a state file of the wrong size anyway
  std::string saveStatePath;   // --save-state
  std::string saveInputPath;   // --save-input
  std::optional<std::string> preset; // --preset: a slot number or a preset name
  std::optional<int> slot;     // --slot
  std::vector<std::string> assignments; // --set NAME=VALUE, in command-line order
  std::string sidechainPath;   // --sidechain
  int blockSize = 512;
  double tempoBpm = 120.0;
  std::string metersPath;      // --meters
};

constexpr int kMaxBlockSize = 65536;
// The lowest sample rate the plug-in runs at, from its configuration; files below it are refused.
int MinInputRateHz();

// On failure returns nothing and says what was wrong in error.
std::optional<RenderOptions> ParseRenderOptions(Args args, std::string& error);

std::string RenderHelp();
