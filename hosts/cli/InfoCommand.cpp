// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark info: the plug-in's identity, channel configurations, parameters and preset slots.

#include <cstdio>
#include <string>

#include "framework/plug/ChannelIO.h"
#include "hosts/cli/CommandLine.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/HostedInstance.h"
#include "hosts/cli/ToolVersion.h"
#include "hosts/cli/ValueText.h"
#include "plugin/Tidelark.h"

namespace
{
constexpr const char* kInfoUsage = "usage: tidelark info\n";
constexpr const char* kInfoHelp =
  "\n"
  "Prints the plug-in's identity (names, codes, version, channel configurations), its\n"
  "parameters (index, name, current value, display text with label, range) and its preset\n"
  "slots with their names. The values are those of a new instance, including the user\n"
  "preset of slot 0 when there is one.\n";

// Most significant byte first; for example, 0x41424344 gives "ABCD".
std::string FourCharText(uint32_t code)
{
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8)
    text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

const char* BusText(int nChannels)
{
  // Counts other than 1, 2 and kAnyChannelCount, zero included, read as multichannel.
  switch (nChannels)
  {
    case 1: return "mono";
    case 2: return "stereo";
    case kAnyChannelCount: return "any";
    default: return "multichannel";
  }
}

// "1.2-2" -> "mono in, stereo side-chain, stereo out".
std::string DescribeConfig(const IOConfig& config)
{
  // Only the first two input buses and the first output bus are described; any further buses are
  // left out.
  std::string text = config.inBuses.empty() ? "no input" : std::string(BusText(config.inBuses[0])) + " in";
  text += config.inBuses.size() > 1 ? std::string(", ") + BusText(config.inBuses[1]) + " side-chain" : ", no side-chain";
  text += config.outBuses.empty() ? ", no output" : std::string(", ") + BusText(config.outBuses[0]) + " out";
  return text;
}

std::string WithLabel(const std::string& text, const char* label)
{
  // An empty label adds nothing, so there is no trailing space.
  return label[0] != '\0' ? text + " " + label : text;
}

// Enum parameters list their display texts, double parameters give their step, and other types
// give neither; the exponential note can follow any type.
std::string RangeText(const IParam& param)
{
  std::string text = ShortestText(param.GetMin()) + " .. " + ShortestText(param.GetMax());
  if (param.GetLabel()[0] != '\0')
    text += std::string(" ") + param.GetLabel();
  if (param.Type() == IParam::kTypeEnum)
  {
    text += " (";
    for (int t = 0; t < param.NDisplayTexts(); ++t)
      text += std::string(t ? ", " : "") + param.GetDisplayTextAtIdx(t);
    text += ")";
  }
  else if (param.Type() == IParam::kTypeDouble)
  {
    text += ", step " + ShortestText(param.GetStep());
  }
  if (param.Shape() == IParam::kShapeExponential)
    text += ", exponential";
  return text;
}

void PrintIdentity(const IPlugConfig& config)
{
  // The plug-in name serves as the heading and is repeated in the table below it.
  std::printf("%s\n", config.pluginName);
  std::printf("  plug-in name   %s\n", config.pluginName);
  std::printf("  product name   %s\n", config.productName);
  std::printf("  maker          %s\n", config.mfrName);
  std::printf("  version        %s\n", VersionNumberText(config.vendorVersion).c_str());
  std::printf("  plug-in code   '%s'\n", FourCharText(config.uniqueID).c_str());
  std::printf("  maker code     '%s'\n", FourCharText(config.mfrID).c_str());
  std::printf("  latency        %d samples\n", config.latency);
  std::printf("  editor         %d x %d\n", config.plugWidth, config.plugHeight);
}

void PrintChannelConfigs(const IPlugConfig& config)
{
  std::printf("\nChannel configurations (%s):\n", config.channelIOStr);
  const auto configs = ParseChannelIOStr(config.channelIOStr);
  // When the string does not parse, only the heading with the raw string is printed.
  if (!configs)
    return;
  // Echo each entry of the string beside what it means.
  std::string_view rest = config.channelIOStr;
  // The string is walked in step with the parsed list, one space-separated entry per
  // configuration; for example, "1-1 2-2" gives "1-1" and then "2-2", after which rest is empty.
  for (const IOConfig& io : *configs)
  {
    const size_t space = rest.find(' ');
    const std::string_view entry = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    // The entry is a string_view that is not NUL-terminated, so its length is passed through %.*s.
    std::printf("  %-8.*s %s\n", static_cast<int>(entry.size()), entry.data(), DescribeConfig(io).c_str());
  }
}

void PrintParameters(const Tidelark& plug)
{
  std::printf("\nParameters (%d):\n", plug.NParams());
  std::printf("  %3s  %-26s %-8s %-12s %s\n", "idx", "name", "value", "display", "range");
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam& param = *plug.GetParam(i);
    std::printf("  %3d  %-26s %-8s %-12s %s\n", i, param.GetName(), ShortestText(param.Value()).c_str(),
                WithLabel(param.GetDisplay(), param.GetLabel()).c_str(), RangeText(param).c_str());
  }
}

void PrintPresets(const Tidelark& plug)
{
  std::printf("\nPreset slots (%d):\n", plug.NPresets());
  for (int i = 0; i < plug.NPresets(); ++i)
    std::printf("  %3d  %s\n", i, plug.GetPresetName(i));
}
} // namespace

int RunInfo(Args args)
{
  bool help = false;
  CLI::App parser("tidelark info");
  PrepareCommandParser(parser, help);
  std::string error;
  if (!ParseCommandLine(parser, args, error))
    return FailUsage("info", error, kInfoUsage);
  if (help)
  {
    std::fputs(kInfoUsage, stdout);
    std::fputs(kInfoHelp, stdout);
    std::fputs(kExitStatusHelp, stdout);
    return kExitOk;
  }
  // A fresh hosted instance with no settings applied, built as the other commands build theirs, so
  // slot 0's user preset is included.
  const auto plug = MakeHostedInstance();
  PrintIdentity(plug->GetConfig());
  PrintChannelConfigs(plug->GetConfig());
  PrintParameters(*plug);
  PrintPresets(*plug);
  return kExitOk;
}
