// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's film strips and icons: switches and levers with one frame per state, the large
// knob's face, highlight and shadow, the small knob, the oversampling selector, and the
// preset browser's save and delete icons.

#include <string>
#include <vector>

#include "resources/artwork/Canvas.h"

namespace artwork
{
struct Picture
{
  std::string fileName;  // as the editor loads it, e.g. "Nuppi.png"
  SurfacePtr image;
};

std::vector<Picture> DrawFilmStrips(const Font& lato);
}  // namespace artwork
