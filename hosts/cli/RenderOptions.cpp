#include "hosts/cli/RenderOptions.h"

#include <cmath>
#include <cstdio>

#include "hosts/cli/NumberText.h"
#include "hosts/cli/SignalSummary.h"
#include "hosts/cli/TerminalText.h"
#include "plugin/Tidelark.h"

namespace
{
// The help text; the sample rate limits are filled in by RenderHelp.
constexpr const char* kRenderHelpFormat =
  "usage: tidelark render [OPTIONS] IN OUT\n"
  "       tidelark render --demo [OPTIONS] OUT\n"
  "\n"
  "Runs an audio file through a new instance of the plug-in, as a host does: the settings\n"
  "are applied, the sample rate is set, the instance is reset, then the file is processed\n"
  "block by block with a user-interface tick after every block, streaming, so memory does\n"
  "not grow with the file. IN's rate must be at least %d Hz. OUT keeps IN's channel\n"
  "count (mono or stereo) and sample rate; its type comes from its extension (.wav, .aiff,\n"
  ".flac, .ogg, .caf, .w64, .au). Every output is written completely or not at all: it\n"
  "appears under its name only when the render succeeds.\n"
  "\n"
  "Settings, applied in this order:\n"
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
  "                      NAME is the display name or the index (see 'tidelark info'), VALUE\n"
  "                      is in the parameter's unit or an enumeration's text; repeatable,\n"
  "                      applied in command-line order\n"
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
  "\n"
  "  --demo              instead of IN, use the built-in demo: 8 seconds of drum-like hits\n"
  "                      and a bass line, stereo, 48 kHz\n"
  "  --help              show this help\n"
  "\n"
  "At the end a summary goes to stdout: duration, peak (dBFS) and integrated loudness (LUFS)\n"
  "of input and output, the deepest gain reduction the meters showed, and the processing\n"
  "speed as a multiple of real time. Loudness is measured at rates from %d to %d Hz;\n"
  "elsewhere, and for any figure that does not exist, the summary says \"n/a\".\n"
  "\n"
  "No output may name a file that is read (IN, --sidechain, --state) or another output.\n"
  "An output that is a symbolic link is written to the file it leads to; one that is a FIFO\n"
  "or a device (/dev/stdout) is written directly. Errors go to stderr with exit status 2.\n"
  "\n"
  "Example:\n"
  "  tidelark render --preset \"LUFS: -18 In -14 Out\" --set \"Clip=50\" mix.wav mix-out.wav\n";
} // namespace

int MinInputRateHz() { return static_cast<int>(std::ceil(TidelarkConfig().minSampleRateHz)); }

std::string RenderHelp()
{
  char text[8192];
  std::snprintf(text, sizeof text, kRenderHelpFormat, MinInputRateHz(), kMinLoudnessRateHz, kMaxLoudnessRateHz);
  return text;
}

std::optional<RenderOptions> ParseRenderOptions(Args args, std::string& error)
{
  RenderOptions options;
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i)
  {
    std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.substr(0, 1) != "-")
    {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--")
    {
      optionsEnded = true;
      continue;
    }
    // "--name=value" and "--name value" are the same.
    std::optional<std::string_view> inlineValue;
    if (const size_t eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos)
    {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const std::string optionName(arg);
    auto takeValue = [&](std::string_view& value) {
      if (inlineValue)
      {
        value = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size())
      {
        error = "option " + optionName + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    auto noValue = [&]() {
      if (inlineValue)
        error = "option " + optionName + " takes no value";
      return !inlineValue;
    };

    std::string_view value;
    if (arg == "--help" || arg == "-h")
    {
      if (!noValue())
        return std::nullopt;
      options.help = true;
    }
    else if (arg == "--demo")
    {
      if (!noValue())
        return std::nullopt;
      options.demo = true;
    }
    else if (arg == "--force")
    {
      if (!noValue())
        return std::nullopt;
      options.force = true;
    }
    else if (arg == "--format")
    {
      if (!takeValue(value))
        return std::nullopt;
      options.format = ParseSampleFormat(value);
      if (!options.format)
      {
        error = "--format must be pcm16, pcm24, f32 or f64, not " + Quoted(value);
        return std::nullopt;
      }
    }
    else if (arg == "--state" || arg == "--save-state" || arg == "--save-input" || arg == "--sidechain" ||
             arg == "--meters")
    {
      if (!takeValue(value))
        return std::nullopt;
      if (value.empty())
      {
        error = "option " + optionName + " needs a file name";
        return std::nullopt;
      }
      std::string& target = arg == "--state"        ? options.statePath
                            : arg == "--save-state" ? options.saveStatePath
                            : arg == "--save-input" ? options.saveInputPath
                            : arg == "--sidechain"  ? options.sidechainPath
                                                    : options.metersPath;
      target = std::string(value);
    }
    else if (arg == "--preset")
    {
      if (!takeValue(value))
        return std::nullopt;
      options.preset = std::string(value);
    }
    else if (arg == "--slot")
    {
      if (!takeValue(value))
        return std::nullopt;
      options.slot = ParseWholeNumber<int>(value);
      if (!options.slot)
      {
        error = "--slot needs a slot number, not " + Quoted(value);
        return std::nullopt;
      }
    }
    else if (arg == "--set")
    {
      if (!takeValue(value))
        return std::nullopt;
      options.assignments.emplace_back(value);
    }
    else if (arg == "--block")
    {
      if (!takeValue(value))
        return std::nullopt;
      const auto blockSize = ParseWholeNumber<int>(value);
      if (!blockSize || *blockSize < 1 || *blockSize > kMaxBlockSize)
      {
        error = "--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlockSize) + ", not " +
                Quoted(value);
        return std::nullopt;
      }
      options.blockSize = *blockSize;
    }
    else if (arg == "--tempo")
    {
      if (!takeValue(value))
        return std::nullopt;
      const auto tempo = ParseWholeNumber<double>(value);
      if (!tempo || *tempo <= 0.0)
      {
        error = "--tempo needs a positive number of beats per minute, not " + Quoted(value);
        return std::nullopt;
      }
      options.tempoBpm = *tempo;
    }
    else
    {
      error = "unknown option " + Quoted(arg);
      return std::nullopt;
    }
  }
  if (options.help)
    return options;

  const size_t expected = options.demo ? 1 : 2;
  if (positional.size() != expected)
  {
    if (options.demo)
      error = positional.empty() ? "missing OUT file" : "with --demo give only OUT, not an input file";
    else
      error = positional.empty() ? "missing IN and OUT files" : positional.size() == 1 ? "missing OUT file" : "too many files";
    return std::nullopt;
  }
  if (!options.demo)
    options.inputPath = std::string(positional[0]);
  options.outputPath = std::string(positional.back());
  if (options.outputPath.empty())
  {
    error = "OUT must be a file name";
    return std::nullopt;
  }
  return options;
}
