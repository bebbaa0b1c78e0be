// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rendering an editor without a window: the whole context drawn at a draw scale and saved as a
// PNG file (for tests and the snapshot command). The context's own scale is restored afterwards.
// For a plug-in: RenderToPNG(*GetGraphicsEditor(plug)->OpenEditor(), path, scale, error).

#include <string>

class IGraphics;

// False, with the reason in error, when the scale is not positive or the file cannot be written.
bool RenderToPNG(IGraphics& graphics, const std::string& path, float scale, std::string& error);
// The same frame as the bytes of a PNG file, for a caller that writes the file itself.
bool RenderToPNGBytes(IGraphics& graphics, float scale, std::string& png, std::string& error);
