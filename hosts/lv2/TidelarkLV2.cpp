// SPDX-License-Identifier: GPL-3.0-or-later
// What the LV2 wrapper needs from Tidelark: its URI and name, the bundle's files, the ports'
// groups and descriptions, the two gain-reduction readouts as output ports, and the factory.

#include "framework/lv2/LV2PlugFactory.h"
#include "plugin/MeterPublisher.h"
#include "plugin/ParameterDescriptions.h"
#include "plugin/StripTable.h"
#include "plugin/Tidelark.h"

namespace
{
// The control groups: a strip's parameters and readout in its strip's group (by the strip table),
// every other parameter in the shared one.
enum EControlGroup
{
  kLeftStripGroup = 0,
  kRightStripGroup = 1,
  kSharedGroup = 2
};
constexpr LV2ControlGroup kControlGroups[] = {
  {"left_strip", "Left (mid) strip", "The controls of the strip that processes the left channel, or the mid signal "
                                     "in M/S mode."},
  {"right_strip", "Right (side) strip", "The controls of the strip that processes the right channel, or the side "
                                        "signal in M/S mode; while \"Channel Link\" is on, only \"R Bypass\" of them "
                                        "acts."},
  {"shared", "Shared controls", "The controls that act on both strips or on the whole plug-in."},
};
static_assert(kLeftStripGroup + 1 == kRightStripGroup, "a strip's group is the left one's plus its channel");

// The readouts publish the gain reduction in dB from -36.9 to 0 (0.001 when there is none, which
// the ports show as 0, their maximum).
constexpr double kReductionFloorDb = -37.0;

constexpr LV2OutputValue kOutputValues[] = {
  {"gr_l_db", "Gain Reduction L", kCtrlTagReductionTextL, kReductionFloorDb, 0.0, "dB",
   "The left (mid) strip's gain reduction in dB, as the editor's readout shows it.", kLeftStripGroup},
  {"gr_r_db", "Gain Reduction R", kCtrlTagReductionTextR, kReductionFloorDb, 0.0, "dB",
   "The right (side) strip's gain reduction in dB, as the editor's readout shows it.", kRightStripGroup},
};

// Build time: a parameter's port as the parameter descriptions and the strip table say.
LV2ParamDescription DescribePort(int paramIdx)
{
  const ParamDescription& description = DescribeParam(paramIdx);
  const StripParamSpec* strip = FindStripRow(paramIdx);
  return {
    .comment = description.comment,
    .group = strip != nullptr ? kLeftStripGroup + strip->ChannelOf(paramIdx) : kSharedGroup,
    .valueNames = description.valueNames,
    .notAutomatic = description.editorState,
  };
}
} // namespace

const LV2PlugInfo& GetLV2PlugInfo()
{
  static const LV2PlugInfo info = {
    .uri = "urn:com.Quillmere:Tidelark",
    .binary = "tidelark.so",
    .turtleFile = "tidelark.ttl",
    .pluginClass = "CompressorPlugin",
    .uiBinary = "tidelark_ui.so",
    .outputValues = kOutputValues,
    // Hosts list it without the version, which lv2:minorVersion and lv2:microVersion carry.
    .name = "KVT Tidelark",
    .controlGroups = kControlGroups,
    .describeParam = DescribePort,
  };
  return info;
}

// No start-up user preset and no editor: the instance starts at the declared defaults, which
// the ports' defaults describe.
LV2PlugObject MakeLV2Plug()
{
  auto* plug = new Tidelark();
  plug->PublishComparisonForEditor();
  // The A/B storage that the editor hands over (TidelarkLV2UI.cpp) is taken before a run applies
  // the A/B switch that the editor wrote to the host's port after handing it over.
  return {std::unique_ptr<IPluginBase>(plug), plug,
          [](IPluginBase& instance) { static_cast<Tidelark&>(instance).TakeHandedComparison(); }};
}
