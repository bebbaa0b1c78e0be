// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen scale from the X resources: Xft.dpi / 96, so 96 dpi (or no setting) is scale 1.

#include <string_view>

// Reads "Xft.dpi" from the resource manager text (lines "name:\tvalue"). A missing, unreadable or
// implausible value (not within 24 to 960 dpi) gives 1.
float ScreenScaleFromXResources(std::string_view resources);
