// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/ResourceNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace
{
// The cast through unsigned char hands toupper non-negative values for bytes above 127.
std::string Upper(std::string s)
{
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
} // namespace

std::string ResourceTypeForFile(const std::string& fileName)
{
  // The last dot counts: "a.b.png" has type "PNG", and a name without a dot has no type.
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos)
    return "";
  const std::string ext = Upper(fileName.substr(dot + 1));
  return ext == "JPEG" ? "JPG" : ext;
}

std::string ResourceNameForScale(const std::string& fileName, int scale)
{
  std::string name = Upper(fileName);
  if (scale <= 1)
    return name;
  // Holds "@", any int and "X" with the terminator.
  char suffix[16];
  std::snprintf(suffix, sizeof(suffix), "@%dX", scale);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos)
    return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

const EmbeddedResource* FindResource(ResourceTable table, const std::string& name, const std::string& type)
{
  for (const EmbeddedResource& res : table)
  {
    // Entries missing a name, type or data are skipped; the first match in table order wins.
    if (res.name && res.type && name == res.name && type == res.type && res.data)
      return &res;
  }
  return nullptr;
}

ResolvedImage ResolveImageResource(ResourceTable table, const std::string& fileName, int targetScale, float screenScale)
{
  const std::string type = ResourceTypeForFile(fileName);
  int wanted = targetScale;
  // Screen scale rounds up, so 1.5 asks for 2; a non-finite screen scale asks for 1, and the clamp
  // keeps any result within 1..kMaxResourceScale.
  if (wanted <= 0)
    wanted = std::isfinite(screenScale) ? static_cast<int>(std::ceil(screenScale)) : 1;
  wanted = std::clamp(wanted, 1, kMaxResourceScale);
  auto tryScale = [&](int scale) -> ResolvedImage {
    if (const EmbeddedResource* res = FindResource(table, ResourceNameForScale(fileName, scale), type))
      return {res, scale};
    return {};
  };
  // With 2 wanted the order tried is 2, 3, 4, then 1.
  for (int scale = wanted; scale <= kMaxResourceScale; ++scale)
    if (ResolvedImage found = tryScale(scale); found.resource)
      return found;
  for (int scale = wanted - 1; scale >= 1; --scale)
    if (ResolvedImage found = tryScale(scale); found.resource)
      return found;
  // Nothing at any resolution: a null resource with scale 1.
  return {};
}
