// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one rule by which a host's window size becomes the editor's draw scale, for every wrapper
// whose host resizes the editor: the editor keeps its aspect (its width and height in points),
// and its draw scale stays within the context's scale limits, however small or large the window.
// Sizes are in physical pixels, as IGraphics::WindowWidth and WindowHeight report them.

#include <cstdint>

class IGraphics;

// The draw scale of the largest size of the editor's aspect within width x height. The size at
// that scale is its own fixed point: asked again for it, the same scale comes back.
float EditorScaleForWindow(const IGraphics& graphics, uint32_t width, uint32_t height);

// The window's pixel size at a draw scale, as IGraphics::WindowWidth and WindowHeight compute it.
void EditorWindowSizeAt(const IGraphics& graphics, float scale, uint32_t& width, uint32_t& height);

// The size of the editor's aspect the host may give it: the size at EditorScaleForWindow.
void ConstrainEditorWindowSize(const IGraphics& graphics, uint32_t& width, uint32_t& height);
