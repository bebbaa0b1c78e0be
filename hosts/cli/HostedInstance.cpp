#include "hosts/cli/HostedInstance.h"

#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"
#include "ui/TidelarkEditor.h"

std::unique_ptr<Tidelark> MakeHostedInstance()
{
  TidelarkHooks hooks;
  hooks.applyStartupUserPreset = &ApplyStartupUserPreset;
  hooks.installEditor = &InstallTidelarkEditor;
  auto plug = std::make_unique<Tidelark>(hooks);
  plug->RegisterHostParameters();
  // A program of our own hosts this instance.
  plug->SetFormatText("APP");
  return plug;
}
