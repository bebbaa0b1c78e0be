// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/RenderOptions.h"

#include <cmath>
#include <string>

#include "hosts/cli/CommandLine.h"
#include "hosts/cli/NumberText.h"
#include "hosts/cli/SignalSummary.h"
#include "hosts/cli/SettingsOptions.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"

// The usage lines. RenderHelp also puts them at the head of its text. The two forms differ because
// --demo takes the place of IN.
const char* const kRenderUsage =
  "usage: tidelark render [OPTIONS] IN OUT\n"
  "       tidelark render --demo [OPTIONS] OUT\n";

namespace
{
// The help after the usage lines, in parts between which RenderHelp puts the lowest input rate,
// the settings options and the loudness meter's rate limits.
constexpr const char* kRenderHelpIntro =
  "\n"
  "Runs an audio file through a new instance of the plug-in, as a host does: the settings\n"
  "are applied, the sample rate is set, the instance is reset, then the file is processed\n"
  "block by block with a user-interface tick after every block, streaming, so memory does\n"
  "not grow with the file. IN's rate must be at least ";
// This picks up mid-sentence after the lowest input rate, which RenderHelp inserts between it and
// kRenderHelpIntro.
constexpr const char* kRenderHelpAfterRate =
  " Hz. OUT keeps IN's channel\n"
  "count (mono or stereo) and sample rate; its type comes from its extension (.wav, .aiff,\n"
  ".flac, .ogg, .caf, .w64, .au). Every output is written completely or not at all: it\n"
  "appears under its name only when the render succeeds.\n"
  "\n"
  "Settings, applied in this order:\n";
// This follows kSettingsHelp and stops just before the lowest rate at which loudness is measured.
constexpr const char* kRenderHelpAfterSettings =
  "\n"
  "Processing:\n"
  "  --sidechain FILE    key input (\"ext 1\", \"ext 2\"); same sample rate as IN, padded\n"
  "                      with silence when shorter\n"
  "  --block N           frames per block (default 512, at most 65536)\n"
  "  --tempo BPM         host tempo in beats per minute (default 120)\n"
  "\n"
  "Output:\n"
  "  --format F          sample format of OUT: pcm16, pcm24, f32 or f64 (default: IN's where\n"
  "                      OUT's type can hold it, else f32)\n"
  "  --save-state FILE   write the state after all settings (368 bytes)\n"
  "  --meters FILE.csv   one row per block: frames,db_left,db_right,norm_left,norm_right,\n"
  "                      the gain-reduction values the meters show after that block\n"
  "  --save-input FILE   also write the input as processed (with --demo: the synthesised\n"
  "                      demo) in OUT's sample format\n"
  "  --plot FILE.png     a picture of the render over time (1200x700 PNG): the short-term\n"
  "                      loudness of input and output (sample peak per 100 ms where\n"
  "                      loudness is not measured), the stretches where the output's true\n"
  "                      peak exceeds 0 dBTP marked, and each strip's gain reduction\n"
  "\n"
  "  --demo              instead of IN, use the built-in demo: 8 seconds of drum-like hits\n"
  "                      and a bass line, stereo, 48 kHz\n"
  "  --help              show this help\n"
  "\n"
  "At the end a summary goes to stdout: duration, sample peak (dBFS), true peak between the\n"
  "samples (dBTP) and integrated loudness (LUFS) of input and output, the deepest gain\n"
  "reduction the meters showed, and the processing speed as a multiple of real time.\n"
  "Loudness and true peak are measured at rates from ";
// This follows the highest loudness rate. kExitStatusHelp is placed after it.
constexpr const char* kRenderHelpOutro =
  " Hz;\n"
  "elsewhere, and for any figure that does not exist, the summary says \"n/a\".\n"
  "\n"
  "No output may name a file that is read (IN, --sidechain, --state) or another output.\n"
  "An output that is a symbolic link is written to the file it leads to; one that is a FIFO\n"
  "or a device (/dev/stdout) is written directly.\n";
constexpr const char* kRenderHelpExample =
  "\n"
  "Example:\n"
  "  tidelark render --preset \"LUFS: -18 In -14 Out\" --set \"Clip=50\" mix.wav mix-out.wav\n";
} // namespace

// Rounded up, so a fractional minimum in the configuration, such as 2499.5, is shown as the whole
// number 2500.
int MinInputRateHz() { return static_cast<int>(std::ceil(TidelarkConfig().minSampleRateHz)); }

std::string RenderHelp()
{
  // The pieces must be joined in exactly this order, because each constant starts where the number
  // before it ends.
  return std::string(kRenderUsage) + kRenderHelpIntro + std::to_string(MinInputRateHz()) + kRenderHelpAfterRate +
         kSettingsHelp + kRenderHelpAfterSettings + std::to_string(kMinLoudnessRateHz) + " to " +
         std::to_string(kMaxLoudnessRateHz) + kRenderHelpOutro + kExitStatusHelp + kRenderHelpExample;
}

std::optional<RenderOptions> ParseRenderOptions(Args args, bool& usageError, std::string& error)
{
  // This starts as true so that every early return for a parse or form error reports a usage
  // error. Only the success path at the end clears it.
  usageError = true;
  RenderOptions options;
  std::string format, block, tempo;
  std::vector<std::string> files;
  CLI::App parser("tidelark render");
  PrepareCommandParser(parser, options.help);
  // This stops --demo from taking a value such as --demo=false, so giving the flag always means
  // demo mode.
  parser.add_flag("--demo", options.demo)->disable_flag_override();
  AddSettingsOptions(parser, options.settings);
  parser.add_option("--sidechain", options.sidechainPath)->check(kFileName);
  // These values are read as text and checked below, so that each error message can quote exactly
  // what was typed.
  parser.add_option("--block", block);
  parser.add_option("--tempo", tempo);
  parser.add_option("--format", format);
  parser.add_option("--save-state", options.saveStatePath)->check(kFileName);
  parser.add_option("--meters", options.metersPath)->check(kFileName);
  parser.add_option("--save-input", options.saveInputPath)->check(kFileName);
  parser.add_option("--plot", options.plotPath)->check(kFileName);
  // Positional names are collected in order. Their count is checked afterwards, so the message can
  // say which file is missing.
  parser.add_option("files", files);
  if (!ParseCommandLine(parser, args, error))
    return std::nullopt;
  // With --help no further checks run, so missing files or bad values do not stop the help from
  // being shown.
  if (options.help)
    return options;

  // This only runs when --format was given. Otherwise format stays empty, which per the help means
  // IN's format where OUT's type can hold it, else f32.
  if (parser.count("--format") && !(options.format = ParseSampleFormat(format)))
  {
    error = "--format must be pcm16, pcm24, f32 or f64, not " + Quoted(format);
    return std::nullopt;
  }
  if (parser.count("--block"))
  {
    const auto blockSize = ParseWholeNumber<int>(block);
    // A missing number and both ends of the range are refused. For example, "0" and "65537" fail,
    // while "1" and "65536" pass.
    if (!blockSize || *blockSize < 1 || *blockSize > kMaxBlockSize)
    {
      error = "--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlockSize) + ", not " +
              Quoted(block);
      return std::nullopt;
    }
    options.blockSize = *blockSize;
  }
  if (parser.count("--tempo"))
  {
    const auto tempoBpm = ParseWholeNumber<double>(tempo);
    // Zero and negative tempos are refused. Any positive number that ParseWholeNumber accepts is
    // kept.
    if (!tempoBpm || *tempoBpm <= 0.0)
    {
      error = "--tempo needs a positive number of beats per minute, not " + Quoted(tempo);
      return std::nullopt;
    }
    options.tempoBpm = *tempoBpm;
  }

  // With --demo the single positional name is OUT. Otherwise the names are IN then OUT.
  const size_t expected = options.demo ? 1 : 2;
  if (files.size() != expected)
  {
    // For example, three names without --demo give "too many files", one name gives "missing OUT
    // file", and two names with --demo are refused as an input file.
    if (options.demo)
      error = files.empty() ? "missing OUT file" : "with --demo give only OUT, not an input file";
    else
      error = files.empty() ? "missing IN and OUT files" : files.size() == 1 ? "missing OUT file" : "too many files";
    return std::nullopt;
  }
  if (!options.demo)
    options.inputPath = files.front();
  // back() is OUT in both forms: it is the only name with --demo, and the second name otherwise.
  options.outputPath = files.back();
  // An empty argument passes the count check above but names no file, so it is refused here.
  if (options.outputPath.empty() || (!options.demo && options.inputPath.empty()))
  {
    error = "IN and OUT must be file names";
    return std::nullopt;
  }
  // This is reached only after every option and the file count passed, so usageError is false only
  // for a complete RenderOptions.
  usageError = false;
  return options;
}

// An empty path stands for the demo, because ParseRenderOptions leaves inputPath empty when --demo
// is given.
std::string InputName(const std::string& inputPath) { return inputPath.empty() ? "the demo" : Quoted(inputPath); }

bool CheckInputRate(const std::string& inputName, int rateHz, std::string& error)
{
  // The plug-in's configuration decides which rates are accepted. The message names only the
  // lowest rate, rounded up by MinInputRateHz.
  if (AcceptsSampleRate(TidelarkConfig(), rateHz))
    return true;
  error = inputName + " is at " + std::to_string(rateHz) + " Hz; the plug-in runs at sample rates from " +
          std::to_string(MinInputRateHz()) + " Hz";
  return false;
}
