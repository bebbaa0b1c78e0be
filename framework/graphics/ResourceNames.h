// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a file name asked for by the editor maps to an embedded resource: the name in capitals,
// "@<n>X" before the extension for resolution n above 1, and the type from the extension
// ("Nuppi.png" at scale 2 is "NUPPI@2X.PNG" of type "PNG", "Lato-Bold.ttf" is "LATO-BOLD.TTF" of type "TTF").

#include <string>

#include "framework/graphics/EmbeddedResource.h"

// The highest image resolution looked for.
inline constexpr int kMaxResourceScale = 4;

std::string ResourceTypeForFile(const std::string& fileName);
std::string ResourceNameForScale(const std::string& fileName, int scale);
// The resource of this exact name and type, or null.
const EmbeddedResource* FindResource(ResourceTable table, const std::string& name, const std::string& type);

struct ResolvedImage
{
  const EmbeddedResource* resource = nullptr;
  int scale = 1;
};

// The image for a file at a target scale. Target 0 means the screen's scale rounded up.
// The wanted scale is tried first, then higher ones (sharper, drawn reduced), then lower ones.
ResolvedImage ResolveImageResource(ResourceTable table, const std::string& fileName, int targetScale, float screenScale);
