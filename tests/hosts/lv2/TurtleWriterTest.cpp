// SPDX-License-Identifier: GPL-3.0-or-later
// The Turtle the bundle is written with, read back by lilv (serd) from a bundle of the test's
// own: names with the characters that a Turtle string must escape come back unchanged; a port
// description that does not fit the plug-in is refused with the port or group named.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/presets/presets.h>

#include "framework/lv2/LV2PortLayout.h"
#include "framework/lv2/LV2Turtle.h"
#include "plugin/Tidelark.h"

namespace
{
// Writes the plug-in's Turtle with MakeLV2Turtle into a temporary bundle and reads it back through
// lilv. The first test checks that preset names with characters a Turtle string must escape come
// back unchanged, and that the port count matches the port layout. The second test hands
// MakeLV2Turtle a description callback that misdescribes one parameter, or a control group with a
// bad symbol, and expects an invalid_argument naming that port or group. The callback reads its
// case through the file-scope pointer gMisfit, so the pointer must be set before each
// MakeLV2Turtle call.
constexpr const char* kUri = "urn:com.Quillmere:TidelarkTurtleTest";

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
}
} // namespace

TEST(LV2Turtle, StringsWithQuotesBackslashesAndControlCharactersReadBackUnchanged)
{
  const std::string names[] = {
    "Say \"hi\" \\ then\nnext line",
    "tab\there, return\r, feed\f, back\b, bell\a, escape\x1b, delete\x7f",
    "it's \xc2\xb5s, \xe2\x80\x94 and \\u0041 as text",
  };
  // The names go into the last preset slots, after the factory presets and fillers.
  Tidelark plug;
  // With three names, the test names the last three slots, from NPresets() - 3 onward.
  const int firstSlot = plug.NPresets() - static_cast<int>(std::size(names));
  for (int slot = 0; slot < firstSlot; ++slot)
  {
    // Only empty slots get a filler, so the assertion on mName below expects each name to land in
    // the next free slot, starting at firstSlot.
    if (!plug.GetPreset(slot).mInitialized)
      plug.MakePresetFromNamedParams("filler", {});
  }
  for (const std::string& name : names)
    plug.MakePresetFromNamedParams(name.c_str(), {});
  const LV2PlugInfo info{.uri = kUri, .binary = "none.so", .turtleFile = "plugin.ttl",
                         .pluginClass = "CompressorPlugin", .uiBinary = nullptr, .outputValues = {}};
  const LV2TurtleFiles files = MakeLV2Turtle(plug, info);

  std::string bundle = (std::filesystem::temp_directory_path() / "tidelark-turtle-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place in the string's buffer, so bundle then holds the created
  // directory's path.
  ASSERT_NE(mkdtemp(bundle.data()), nullptr);
  WriteFile(std::filesystem::path(bundle) / "manifest.ttl", files.manifest);
  WriteFile(std::filesystem::path(bundle) / info.turtleFile, files.plugin);
  WriteFile(std::filesystem::path(bundle) / kLV2PresetsFile, files.presets);

  LilvWorld* world = lilv_world_new();
  // The trailing slash makes the URI name the bundle directory, as lilv expects of a bundle URI.
  LilvNode* bundleUri = lilv_new_file_uri(world, nullptr, (bundle + "/").c_str());
  lilv_world_load_bundle(world, bundleUri);
  LilvNode* uri = lilv_new_uri(world, kUri);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
  ASSERT_NE(plugin, nullptr);
  // The expected count uses the same layout with kNumParams parameters, so any extra or missing
  // port fails here.
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<uint32_t>(LV2PortLayout{kNumParams, 0}.NPorts()));

  LilvNode* label = lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#label");
  for (size_t k = 0; k < std::size(names); ++k)
  {
    SCOPED_TRACE(names[k]);
    const int slot = firstSlot + static_cast<int>(k);
    ASSERT_EQ(plug.GetPreset(slot).mName, names[k]);
    LilvNode* preset = lilv_new_uri(world, (std::string(kUri) + ":preset:" + std::to_string(slot)).c_str());
    // Preset files are loaded on demand, so each preset's resource is loaded before its label is
    // queried.
    lilv_world_load_resource(world, preset);
    LilvNode* read = lilv_world_get(world, preset, label, nullptr);
    // A missing label gives "(none)" instead of a null dereference, so the failure message stays
    // readable.
    EXPECT_EQ(read ? std::string(lilv_node_as_string(read)) : "(none)", names[k]);
    lilv_node_free(read);
    lilv_node_free(preset);
  }
  lilv_node_free(label);
  lilv_node_free(uri);
  lilv_node_free(bundleUri);
  lilv_world_free(world);
  std::filesystem::remove_all(bundle);
}

namespace
{
constexpr const char* kTwoNames[] = {"off", "on"};
constexpr LV2ControlGroup kOneGroup[] = {{"strip", "Strip", nullptr}};

// Describes only the parameter under test (by index), as the case at hand says.
struct Misfit
{
  const char* what;
  int param;
  LV2ParamDescription description;
  LV2ControlGroup group;
  const char* named; // what the error message names
};
// DescribeMisfit dereferences this without a check, so it may run only while a case is installed.
const Misfit* gMisfit = nullptr;

LV2ParamDescription DescribeMisfit(int paramIdx)
{
  // Every other parameter gets a default description, so only the misfit can cause a refusal.
  return paramIdx == gMisfit->param ? gMisfit->description : LV2ParamDescription{};
}
} // namespace

TEST(LV2Turtle, ADescriptionThatDoesNotFitThePlugInIsRefusedWithItsPortOrGroupNamed)
{
  const Misfit cases[] = {
    {"two names for five values", kOverSampling, {.valueNames = kTwoNames}, kOneGroup[0], "OverSampling"},
    {"names for a continuous parameter", kClip, {.valueNames = kTwoNames}, kOneGroup[0], "Clip"},
    {"two names for a list of four", kLSidechainInput, {.valueNames = kTwoNames}, kOneGroup[0], "L Sidechain Input"},
    {"a group that does not exist", kPower, {.group = 1}, kOneGroup[0], "power"},
    {"a negative group", kPower, {.group = -2}, kOneGroup[0], "power"},
    {"a group symbol that is no symbol", kPower, {}, {"left strip", "Left", nullptr}, "left strip"},
    {"a group symbol the audio groups use", kPower, {}, {"sidechain", "Side chain", nullptr}, "sidechain"},
  };
  for (const Misfit& misfit : cases)
  {
    SCOPED_TRACE(misfit.what);
    // Installed before MakeLV2Turtle so that the callback sees this case.
    gMisfit = &misfit;
    const LV2PlugInfo info{.uri = kUri, .binary = "none.so", .turtleFile = "plugin.ttl",
                           .pluginClass = "CompressorPlugin", .uiBinary = nullptr, .outputValues = {},
                           .controlGroups = std::span(&misfit.group, 1), .describeParam = DescribeMisfit};
    Tidelark plug;
    try
    {
      MakeLV2Turtle(plug, info);
      ADD_FAILURE() << "accepted";
    }
    catch (const std::invalid_argument& error)
    {
      // The error must name the port symbol or group symbol from the case, for example "power" or
      // "sidechain".
      EXPECT_NE(std::string(error.what()).find(misfit.named), std::string::npos) << error.what();
    }
  }
  // Cleared so that no later call reaches a dangling case.
  gMisfit = nullptr;
}
