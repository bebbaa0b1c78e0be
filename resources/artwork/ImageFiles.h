// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing pictures: PNG through cairo, the background as a baseline JPEG through libjpeg-turbo.
// Neither writer stores a time or anything else that changes between runs.

#include <string>

#include "resources/artwork/Canvas.h"

namespace artwork
{
void WritePng(cairo_surface_t* image, const std::string& path);
// Full-resolution colour (no chroma subsampling) so that small coloured legends stay sharp.
void WriteJpeg(cairo_surface_t* image, const std::string& path, int quality);
// Reads a JPEG into an opaque ARGB32 surface (for previews).
SurfacePtr ReadJpeg(const std::string& path);
}  // namespace artwork
