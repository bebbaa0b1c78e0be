// SPDX-License-Identifier: GPL-3.0-or-later
// What the CLAP wrapper needs from Tidelark: its identifier, features and the factory.

#include <clap/plugin-features.h>

#include "framework/clap/CLAPPlugFactory.h"
#include "plugin/ParameterDescriptions.h"
#include "plugin/Tidelark.h"

// The editor, installed on the instance; none yet in a Windows build, whose wrapper offers hosts no
// gui extension (framework/clap/CLAPNoGui.cpp).
#if TIDELARK_EDITOR
#include "ui/TidelarkEditor.h"
namespace
{
constexpr auto kInstallEditor = &InstallTidelarkEditor;
} // namespace
#else
namespace
{
constexpr decltype(TidelarkHooks::installEditor) kInstallEditor = nullptr;
} // namespace
#endif

namespace
{
const char* const kFeatures[] = {
  CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
  CLAP_PLUGIN_FEATURE_COMPRESSOR,
  CLAP_PLUGIN_FEATURE_STEREO,
  nullptr,
};

// The editor's size and the A/B slot shown in it are the user's view, not the sound: a host
// records no automation of them.
} // namespace

const CLAPPlugInfo& GetCLAPPlugInfo()
{
  static const CLAPPlugInfo info = {
    .config = &TidelarkConfig(),
    .id = "com.quillmere.tidelark",
    .url = "",
    .description = "Stereo compressor",
    .features = kFeatures,
    .hostAutomates = HostAutomates,
  };
  return info;
}

// No start-up user preset: the instance starts at the declared defaults. The editor runs on the
// instance itself (a CLAP instance is one object; its gui runs on the host's main thread).
CLAPPlugObject MakeCLAPPlug()
{
  TidelarkHooks hooks;
  hooks.installEditor = kInstallEditor;
  auto* plug = new Tidelark(hooks);
  plug->SetFormatText("CLAP");
  return {std::unique_ptr<IPluginBase>(plug), plug, plug};
}
