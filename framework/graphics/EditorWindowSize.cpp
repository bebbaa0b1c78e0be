// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/EditorWindowSize.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"

// A width of k points is drawn at k / W when the context's pixel rounding gives k back (so the
// editor's own size is drawn at 1 exactly), else at (k + 0.5) / W, which always does: the size
// of the scale found is kept when asked for again.
float EditorScaleForWindow(const IGraphics& graphics, uint32_t width, uint32_t height)
{
  const float screen = graphics.GetScreenScale();
  const double pointsW = graphics.Width();
  const double pointsH = graphics.Height();
  const auto clamp = [&](double scale) {
    return std::clamp(static_cast<float>(scale), graphics.GetMinScale(), graphics.GetMaxScale());
  };
  const double byWidth = std::floor(static_cast<double>(width) / screen);
  const double byHeight = std::floor(static_cast<double>(height) * pointsW / pointsH / screen) + 1.0;
  for (double k = std::min(byWidth, byHeight); k >= 1.0; k -= 1.0)
  {
    const float exact = clamp(k / pointsW);
    const float above = clamp((k + 0.5) / pointsW);
    uint32_t w = 0, h = 0, wAbove = 0, hAbove = 0;
    EditorWindowSizeAt(graphics, exact, w, h);
    EditorWindowSizeAt(graphics, above, wAbove, hAbove);
    if (hAbove > height || wAbove > width)
      continue;
    return w == wAbove && h == hAbove ? exact : above;
  }
  return clamp(0.0);
}

void EditorWindowSizeAt(const IGraphics& graphics, float scale, uint32_t& width, uint32_t& height)
{
  const float screen = graphics.GetScreenScale();
  const auto pixels = [&](int points) {
    return static_cast<uint32_t>(screen * static_cast<float>(static_cast<int>(static_cast<float>(points) * scale)));
  };
  width = pixels(graphics.Width());
  height = pixels(graphics.Height());
}

void ConstrainEditorWindowSize(const IGraphics& graphics, uint32_t& width, uint32_t& height)
{
  EditorWindowSizeAt(graphics, EditorScaleForWindow(graphics, width, height), width, height);
}
