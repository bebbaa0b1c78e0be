// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts of the render plot: Lato Regular and Bold from Debian's fonts-lato, loaded from
// their files through FreeType, so the picture does not depend on which font fontconfig
// would choose. Where a file is missing, cairo's own sans-serif face stands in.

#include <memory>

class FontFace;
typedef struct _cairo cairo_t;

enum class EPlotFontWeight
{
  Regular,
  Bold,
};

class PlotFonts
{
public:
  PlotFonts();
  ~PlotFonts();
  PlotFonts(const PlotFonts&) = delete;
  PlotFonts& operator=(const PlotFonts&) = delete;

  // Makes cr draw text in the face of that weight at size pixels.
  void Select(cairo_t* cr, EPlotFontWeight weight, double size) const;

private:
  std::shared_ptr<FontFace> mRegular;  // null when its file could not be loaded
  std::shared_ptr<FontFace> mBold;
};
