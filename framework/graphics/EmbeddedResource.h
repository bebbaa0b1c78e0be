// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file compiled into the program: bitmaps, fonts and the background, found by name and type
// (for example "NUPPI@2X.PNG" of type "PNG", "ROBOTO-REGULAR.TTF" of type "TTF").

#include <cstddef>
#include <span>

struct EmbeddedResource
{
  const char* name;  // the file name in capitals, with "@2X" before the extension for double resolution
  const char* type;  // "PNG", "JPG" or "TTF"
  const unsigned char* data;
  std::size_t size;
};

// The resources a graphics context may load: handed to it by whoever creates it.
using ResourceTable = std::span<const EmbeddedResource>;
