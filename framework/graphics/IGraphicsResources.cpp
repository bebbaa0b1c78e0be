// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps and fonts of the graphics context, loaded by file name from the embedded resources.

#include <cstdio>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ResourceNames.h"
#include "framework/graphics/drawing/BitmapImage.h"
#include "framework/graphics/drawing/FontFace.h"

// Loads fonts and bitmaps by file name from the embedded resources in mResources. LoadFont looks
// up the scale-1 resource, decodes it into a FontFace and stores the result under the font id.
// LoadBitmap lets ResolveImageResource choose a resource for the target and screen scales, decodes
// it, and wraps it with its state count, frame layout and the scale actually found. A missing or
// undecodable resource prints a line to stderr; it then yields false or an empty bitmap, with no
// exception.
bool IGraphics::LoadFont(const char* fontID, const char* fileName)
{
  const std::string id = fontID ? fontID : "";
  const std::string file = fileName ? fileName : "";
  const std::string type = ResourceTypeForFile(file);
  const std::string name = ResourceNameForScale(file, 1);
  const EmbeddedResource* res = FindResource(mResources, name, type);
  if (!res)
  {
    std::fprintf(stderr, "graphics: font \"%s\" (resource %s of type %s) is not embedded; texts in \"%s\" are not drawn\n",
                 file.c_str(), name.c_str(), type.c_str(), id.c_str());
    // Storing null replaces any face kept earlier under this id, so a failed reload never leaves
    // an old face in use.
    mFonts[id] = nullptr;
    return false;
  }
  std::string error;
  std::shared_ptr<FontFace> face = FontFace::Load({res->data, res->size}, error);
  if (!face)
    std::fprintf(stderr, "graphics: font \"%s\" (resource %s): %s; texts in \"%s\" are not drawn\n", file.c_str(),
                 name.c_str(), error.c_str(), id.c_str());
  // A decode failure also stores null under the id, the same as a missing resource.
  mFonts[id] = face;
  return face != nullptr;
}

IBitmap IGraphics::LoadBitmap(const char* fileName, int nStates, bool framesAreHorizontal, int targetScale)
{
  const std::string file = fileName ? fileName : "";
  const ResolvedImage found = ResolveImageResource(mResources, file, targetScale, mScreenScale);
  if (!found.resource)
  {
    // With targetScale 0 or below, the message names the scale-1 resource.
    std::fprintf(stderr, "graphics: bitmap \"%s\" (resource %s of type %s) is not embedded; it draws nothing\n",
                 file.c_str(), ResourceNameForScale(file, targetScale > 0 ? targetScale : 1).c_str(),
                 ResourceTypeForFile(file).c_str());
    return {};
  }
  std::string error;
  std::shared_ptr<BitmapImage> image =
    BitmapImage::Decode({found.resource->data, found.resource->size}, found.resource->type, error);
  if (!image)
  {
    std::fprintf(stderr, "graphics: bitmap \"%s\" (resource %s): %s; it draws nothing\n", file.c_str(),
                 found.resource->name, error.c_str());
    return {};
  }
  // found.scale is the scale of the resource actually picked, which may differ from targetScale.
  return IBitmap(std::move(image), nStates, framesAreHorizontal, found.scale, file);
}
