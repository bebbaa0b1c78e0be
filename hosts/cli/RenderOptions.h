// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of tidelark render, parsed and checked for form (files and
// parameter names are checked later, where they are used).

#include <optional>
#include <string>
#include <vector>

#include "hosts/cli/Commands.h"
#include "hosts/cli/OutputFormat.h"
#include "hosts/cli/SettingsOptions.h"

struct RenderOptions
{
  bool help = false;
  bool demo = false;           // synthesise the input instead of reading IN
  std::string inputPath;       // empty with demo
  std::string outputPath;
  std::optional<ESampleFormat> format;
  SettingsOptions settings;    // --state, --force, --preset, --slot, --set
  std::string saveStatePath;   // --save-state
  std::string saveInputPath;   // --save-input
  std::string sidechainPath;   // --sidechain
  int blockSize = 512;
  double tempoBpm = 120.0;
  std::string metersPath;      // --meters
  std::string plotPath;        // --plot
};

constexpr int kMaxBlockSize = 65536;
// The lowest sample rate the plug-in runs at, from its configuration; files below it are refused.
int MinInputRateHz();
// Whether the plug-in runs at the input's rate; if not, the message naming the input and the rates
// it runs at ("'x.wav' is at 16 Hz; the plug-in runs at sample rates from 2500 Hz").
bool CheckInputRate(const std::string& inputName, int rateHz, std::string& error);
// How messages name an input given by path: the quoted path, or "the demo" when there is none.
std::string InputName(const std::string& inputPath);

// On failure returns nothing and says why in error; usageError tells whether the command line's
// form was wrong (then the usage lines are shown too).
std::optional<RenderOptions> ParseRenderOptions(Args args, bool& usageError, std::string& error);

// The usage lines at the head of the help.
extern const char* const kRenderUsage;

std::string RenderHelp();
