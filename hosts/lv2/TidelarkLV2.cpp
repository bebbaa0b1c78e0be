// What the LV2 wrapper needs from Tidelark: its URI, the bundle's files, the two gain-reduction
// readouts as output ports, and the factory.

#include "framework/lv2/LV2PlugFactory.h"
#include "plugin/MeterPublisher.h"
#include "plugin/Tidelark.h"

namespace
{
// The readouts publish the gain reduction in dB from -36.9 to 0 (0.001 when there is none, which
// the ports show as 0, their maximum).
constexpr double kReductionFloorDb = -37.0;

constexpr LV2OutputValue kOutputValues[] = {
  {"gr_l_db", "Gain Reduction L", kCtrlTagReductionTextL, kReductionFloorDb, 0.0, "dB"},
  {"gr_r_db", "Gain Reduction R", kCtrlTagReductionTextR, kReductionFloorDb, 0.0, "dB"},
};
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
