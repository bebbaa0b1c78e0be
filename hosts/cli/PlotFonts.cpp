// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/cli/PlotFonts.h"

#include <cairo.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/graphics/drawing/FontFace.h"

namespace
{
// Fixed locations, with no font search; if a file is absent, Select uses cairo's fallback face.
constexpr const char* kLatoRegularPath = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
constexpr const char* kLatoBoldPath = "/usr/share/fonts/truetype/lato/Lato-Bold.ttf";

// The face in the font file at path, or null when it cannot be read or FreeType refuses it.
std::shared_ptr<FontFace> LoadFontFile(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return nullptr;
  // The whole file is read into memory, and the error text from Load is dropped because null
  // already means "fall back".
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  return FontFace::Load(bytes, error);
}
} // namespace

// Each weight loads on its own, so one face may be present while the other is null.
PlotFonts::PlotFonts() : mRegular(LoadFontFile(kLatoRegularPath)), mBold(LoadFontFile(kLatoBoldPath)) {}

PlotFonts::~PlotFonts() = default;

void PlotFonts::Select(cairo_t* cr, EPlotFontWeight weight, double size) const
{
  const bool bold = weight == EPlotFontWeight::Bold;
  const FontFace* face = bold ? mBold.get() : mRegular.get();
  // A missing face falls back to cairo's named sans-serif at the same weight, so bold text still
  // asks for bold.
  if (face)
    cairo_set_font_face(cr, face->CairoFace());
  else
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The size is set in either case, after the face.
  cairo_set_font_size(cr, size);
}
