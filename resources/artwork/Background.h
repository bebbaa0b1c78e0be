// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's background: panel, bars, meter faces, every scale, frame and legend around the
// controls, 1798 x 1000 pixels.

#include "resources/artwork/Canvas.h"

namespace artwork
{
SurfacePtr DrawBackground(const Font& lato);
}  // namespace artwork
