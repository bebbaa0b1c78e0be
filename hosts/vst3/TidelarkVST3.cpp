// SPDX-License-Identifier: GPL-3.0-or-later
// What the VST3 wrapper needs from Tidelark: its class ID, category, the parameters a host must
// not automate, the editor's view, and the factory.

#include "framework/vst3/Vst3PlugFactory.h"
#include "plugin/ParameterDescriptions.h"
#include "plugin/Tidelark.h"

// The editor: the X11 view on the instance itself; none yet in a Windows build, whose hosts get no
// view (createView returns null).
#if TIDELARK_EDITOR
#include "framework/vst3/Vst3EditorView.h"
#include "ui/TidelarkEditor.h"
namespace
{
constexpr auto kCreateView = &CreateVst3EditorView;
constexpr auto kInstallEditor = &InstallTidelarkEditor;
} // namespace
#else
namespace
{
constexpr decltype(Vst3PlugInfo::createView) kCreateView = nullptr;
constexpr decltype(TidelarkHooks::installEditor) kInstallEditor = nullptr;
} // namespace
#endif


const Vst3PlugInfo& GetVst3PlugInfo()
{
  // The class ID: the maker's and the plug-in's codes, then "Tide" "lark"; never to change.
  static const Vst3PlugInfo info = {
    .config = &TidelarkConfig(),
    .classId = {'Q', 'L', 'M', 'R', 'K', 'V', 'T', 'i', 'T', 'i', 'd', 'e', 'l', 'a', 'r', 'k'},
    .subCategories = "Fx|Dynamics",
    .url = "",
    .email = "",
    .hostAutomates = HostAutomates,
    .createView = kCreateView,
  };
  return info;
}

// No start-up user preset: the instance starts at the declared defaults. The editor works on the
// instance itself.
Vst3PlugObject MakeVst3Plug()
{
  TidelarkHooks hooks;
  hooks.installEditor = kInstallEditor;
  auto* plug = new Tidelark(hooks);
  return {std::unique_ptr<IPlugAPIBase>(plug), plug};
}
