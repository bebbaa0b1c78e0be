// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/OffscreenRender.h"

#include <cmath>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/drawing/CairoCanvas.h"

namespace {

// Draws the whole context at scale, hands the canvas to write, and restores the context's scale.
template <class Write>
bool RenderAtScale(IGraphics& graphics, float scale, std::string& error, Write write)
{
  // A NaN scale passes the `scale <= 0` test, so the finiteness check is what rejects it, along
  // with infinity, before the context is touched.
  if (!std::isfinite(scale) || scale <= 0.f)
  {
    error = "scale must be a positive number";
    return false;
  }
  // The context returns to this scale afterwards, whether or not the write succeeds.
  const float previous = graphics.GetDrawScale();
  graphics.Resize(graphics.Width(), graphics.Height(), scale, false);
  // Every control is marked so the frame redraws the whole context at the new scale, not only the
  // controls changed since the last frame.
  graphics.SetAllControlsDirty();
  graphics.Frame();
  // The canvas is read before the scale is restored, while it still holds the frame drawn at
  // scale.
  const bool written = write(graphics.GetCanvas());
  graphics.Resize(graphics.Width(), graphics.Height(), previous, false);
  return written;
}

} // namespace

bool RenderToPNG(IGraphics& graphics, const std::string& path, float scale, std::string& error)
{
  return RenderAtScale(graphics, scale, error, [&](const CairoCanvas& canvas) {
    if (canvas.WritePNG(path.c_str()))
      return true;
    // The error is set only on failure, so on success it keeps whatever the caller passed in.
    error = "cannot write the PNG file " + path;
    return false;
  });
}

bool RenderToPNGBytes(IGraphics& graphics, float scale, std::string& png, std::string& error)
{
  return RenderAtScale(graphics, scale, error, [&](const CairoCanvas& canvas) {
    if (canvas.EncodePNG(png))
      return true;
    error = "cannot encode the PNG image";
    return false;
  });
}
