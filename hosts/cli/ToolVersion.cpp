// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/ToolVersion.h"

#include "plugin/Tidelark.h"

std::string VersionNumberText(int vendorVersion)
{
  // Shifts and masks split the fields: 0x00010308 gives 1, 3 and 8, so "1.3.8".
  return std::to_string((vendorVersion >> 16) & 0xFFFF) + "." + std::to_string((vendorVersion >> 8) & 0xFF) + "." +
         std::to_string(vendorVersion & 0xFF);
}

std::string ToolVersionLine()
{
  const IPlugConfig& config = TidelarkConfig();
  // Name and version both come from the plug-in's own configuration.
  return std::string("tidelark (") + config.productName + ") " + VersionNumberText(config.vendorVersion);
}
