// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/drawing/FontFace.h"

#include <vector>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// One FreeType library for the process; all faces are created on the user-interface thread.
FT_Library Library()
{
  // The library is initialised once, through a static local; a failure is stored as null and never
  // retried.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
      lib = nullptr;
    return lib;
  }();
  return library;
}

// What the cairo face must keep alive: FreeType reads glyphs from the bytes as long as the face lives.
struct FaceData
{
  std::vector<unsigned char> bytes;
  FT_Face face = nullptr;
};

// Only this variable's address serves as the key.
const cairo_user_data_key_t kFaceDataKey{};

// cairo calls this when the font face is destroyed; the FreeType face is freed before the bytes it
// reads from.
void DestroyFaceData(void* data)
{
  auto* faceData = static_cast<FaceData*>(data);
  FT_Done_Face(faceData->face);
  delete faceData;
}
} // namespace

FontFace::~FontFace() { cairo_font_face_destroy(mFace); }

std::shared_ptr<FontFace> FontFace::Load(std::span<const unsigned char> bytes, std::string& error)
{
  FT_Library library = Library();
  if (!library)
  {
    error = "FreeType could not be initialised";
    return nullptr;
  }
  if (bytes.empty())
  {
    error = "font data is empty";
    return nullptr;
  }
  auto data = std::make_unique<FaceData>();
  // The bytes are copied because FreeType reads from this memory for as long as the face lives.
  data->bytes.assign(bytes.begin(), bytes.end());
  const FT_Error ftError = FT_New_Memory_Face(library, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()),
                                              0, &data->face);
  if (ftError != 0)
  {
    error = "FreeType does not accept the font data (error " + std::to_string(ftError) + ")";
    return nullptr;
  }
  // Fonts that are not scalable are refused.
  if (!(data->face->face_flags & FT_FACE_FLAG_SCALABLE))
  {
    FT_Done_Face(data->face);
    error = "font is not scalable";
    return nullptr;
  }
  std::string family = data->face->family_name ? data->face->family_name : "";
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(data->face, 0);
  // On failure both faces are destroyed, and the unique_ptr frees the bytes.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face, &kFaceDataKey, data.get(), DestroyFaceData) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(face);
    FT_Done_Face(data->face);
    error = "cairo could not use the font";
    return nullptr;
  }
  // From here on, DestroyFaceData frees the data when cairo drops the face.
  data.release(); // now owned by the cairo face
  return std::shared_ptr<FontFace>(new FontFace(face, std::move(family)));
}
