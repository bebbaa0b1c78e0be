#include "framework/graphics/OffscreenRender.h"

#include <cmath>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/drawing/CairoCanvas.h"

bool RenderToPNG(IGraphics& graphics, const std::string& path, float scale, std::string& error)
{
  if (!std::isfinite(scale) || scale <= 0.f)
  {
    error = "scale must be a positive number";
    return false;
  }
  const float previous = graphics.GetDrawScale();
  graphics.Resize(graphics.Width(), graphics.Height(), scale, false);
  graphics.SetAllControlsDirty();
  graphics.Frame();
  const bool written = graphics.GetCanvas().WritePNG(path.c_str());
  graphics.Resize(graphics.Width(), graphics.Height(), previous, false);
  if (!written)
    error = "cannot write the PNG file " + path;
  return written;
}
