// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A font loaded from TrueType or OpenType bytes in memory through FreeType, usable by cairo.
// The face keeps its own copy of the bytes, so the caller's buffer may go away.

#include <memory>
#include <span>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

class FontFace
{
public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Null, with the reason in error, when FreeType does not accept the bytes.
  static std::shared_ptr<FontFace> Load(std::span<const unsigned char> bytes, std::string& error);

  cairo_font_face_t* CairoFace() const { return mFace; }
  const std::string& FamilyName() const { return mFamily; }

private:
  FontFace(cairo_font_face_t* face, std::string family) : mFace(face), mFamily(std::move(family)) {}

  cairo_font_face_t* mFace;
  std::string mFamily;
};
