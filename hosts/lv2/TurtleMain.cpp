// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: writes the bundle's Turtle into the folder given as the only argument, from a
// fresh Tidelark's parameter declarations and factory presets.

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "framework/lv2/LV2Turtle.h"

namespace
{
bool WriteFile(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out)
  {
    std::fprintf(stderr, "tidelark_lv2_turtle: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: tidelark_lv2_turtle BUNDLE_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const LV2PlugInfo& info = GetLV2PlugInfo();
  LV2PlugObject plug = MakeLV2Plug();
  LV2TurtleFiles files;
  try
  {
    files = MakeLV2Turtle(*plug.base, info);
  }
  catch (const std::invalid_argument& error)
  {
    std::fprintf(stderr, "tidelark_lv2_turtle: %s\n", error.what());
    return 1;
  }
  const bool ok = WriteFile(folder + "/manifest.ttl", files.manifest) &&
                  WriteFile(folder + "/" + info.turtleFile, files.plugin) &&
                  WriteFile(folder + "/" + kLV2PresetsFile, files.presets);
  return ok ? 0 : 1;
}
