// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's embedded files: the background and film strips at double resolution
// ("BACKGROUND@2X.JPG", "NUPPI@2X.PNG", ...) and its three fonts ("ROBOTO-REGULAR.TTF",
// "ROBOTOMONO-BOLD.TTF", "LATO-BOLD.TTF"). The artwork is drawn when the program is built.

#include "framework/graphics/EmbeddedResource.h"

ResourceTable TidelarkResources();
