#include "hosts/cli/HostedInstance.h"

#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"

std::unique_ptr<Tidelark> MakeHostedInstance()
{
  TidelarkHooks hooks;
  hooks.applyStartupUserPreset = &ApplyStartupUserPreset;
  auto plug = std::make_unique<Tidelark>(hooks);
  plug->RegisterHostParameters();
  return plug;
}
