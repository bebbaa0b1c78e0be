// SPDX-License-Identifier: GPL-3.0-or-later
// tidelark_artwork OUTPUT_DIR LATO_BOLD_TTF
// Draws the editor's background and film strips into OUTPUT_DIR under the file names the
// editor loads them by. The same inputs give the same bytes on every run.

#include <cstdio>
#include <exception>
#include <string>

#include "resources/artwork/Background.h"
#include "resources/artwork/FilmStrips.h"
#include "resources/artwork/ImageFiles.h"

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR LATO_BOLD_TTF\n", argv[0]);
    return 2;
  }
  try
  {
    const std::string outDir = argv[1];
    const artwork::Font lato(argv[2]);
    artwork::WriteJpeg(artwork::DrawBackground(lato).get(), outDir + "/background.jpg", 92);
    for (const artwork::Picture& picture : artwork::DrawFilmStrips(lato))
      artwork::WritePng(picture.image.get(), outDir + "/" + picture.fileName);
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "tidelark_artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
