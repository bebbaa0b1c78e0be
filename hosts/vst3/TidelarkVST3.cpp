// What the VST3 wrapper needs from Tidelark: its class ID, category, the parameters a host must
// not automate, the editor's view, and the factory.

#include "framework/vst3/Vst3EditorView.h"
#include "framework/vst3/Vst3PlugFactory.h"
#include "plugin/Tidelark.h"
#include "ui/TidelarkEditor.h"

namespace
{
// The view scale and the A/B slot are the editor's settings, not the sound's: hosts do not
// offer them for automation.
constexpr int kNotAutomatable[] = {kPluginScale, kComparisonSlot};
} // namespace

const Vst3PlugInfo& GetVst3PlugInfo()
{
  // The class ID: the maker's and the plug-in's codes, then "Tide" "lark"; never to change.
  static const Vst3PlugInfo info = {
    .config = &TidelarkConfig(),
    .classId = {'Q', 'L', 'M', 'R', 'K', 'V', 'T', 'i', 'T', 'i', 'd', 'e', 'l', 'a', 'r', 'k'},
    .subCategories = "Fx|Dynamics",
    .url = "",
    .email = "",
    .notAutomatable = kNotAutomatable,
    .createView = &CreateVst3EditorView,
  };
  return info;
}

// No start-up user preset: the instance starts at the declared defaults. The editor works on the
// instance itself.
Vst3PlugObject MakeVst3Plug()
{
  TidelarkHooks hooks;
  hooks.installEditor = &InstallTidelarkEditor;
  auto* plug = new Tidelark(hooks);
  return {std::unique_ptr<IPlugAPIBase>(plug), plug};
}
