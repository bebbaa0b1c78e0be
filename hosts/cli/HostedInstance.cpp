// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/HostedInstance.h"

#include "framework/graphics/IGEditorDelegate.h"
#include "plugin/Tidelark.h"
#include "presets/UserPresetStore.h"
#include "ui/TidelarkEditor.h"

std::unique_ptr<Tidelark> MakeHostedInstance()
{
  // Both hooks are given before construction, so the instance is built with the start-up user
  // preset and the editor installer.
  TidelarkHooks hooks;
  hooks.applyStartupUserPreset = &ApplyStartupUserPreset;
  hooks.installEditor = &InstallTidelarkEditor;
  auto plug = std::make_unique<Tidelark>(hooks);
  // A program of our own hosts this instance.
  plug->SetFormatText("APP");
  return plug;
}

std::unique_ptr<Tidelark> MakeSettledInstance(InstanceSettings settings, const char* command, EError& kind,
                                              std::string& error)
{
  auto plug = MakeHostedInstance();
  // The instance exists before the check because preset names, slots and parameter ranges are
  // checked against it.
  const auto checked = CheckSettings(*plug, std::move(settings), error);
  if (!checked)
  {
    // A refused setting is a usage error, while a failure to apply one is a plain failure.
    kind = EError::Usage;
    return nullptr;
  }
  if (!ApplySettings(*plug, *checked, command, error))
  {
    kind = EError::Failure;
    return nullptr;
  }
  return plug;
}

IGraphics* OpenInstanceEditor(Tidelark& plug, std::string& error)
{
  IGEditorDelegate* editor = GetGraphicsEditor(plug);
  // A missing delegate and an editor that fails to open give the same message.
  IGraphics* g = editor ? editor->OpenEditor() : nullptr;
  if (!g)
    error = "the plug-in has no editor";
  return g;
}
