// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/graphics/IBitmap.h"

#include <algorithm>

#include "framework/graphics/drawing/BitmapImage.h"

// Frame count and scale are raised to at least 1, so W, H, FW and FH never divide by zero; a
// request for 0 frames gives one frame.
IBitmap::IBitmap(std::shared_ptr<const BitmapImage> image, int nFrames, bool framesAreHorizontal, int scale,
                 std::string name)
  : mImage(std::move(image)), mN(std::max(1, nFrames)), mFramesAreHorizontal(framesAreHorizontal),
    mScale(std::max(1, scale)), mName(std::move(name))
{
}

// An empty bitmap reports 0 x 0 pixels, so its point and frame sizes are 0 as well.
int IBitmap::PixelW() const { return mImage ? mImage->Width() : 0; }
int IBitmap::PixelH() const { return mImage ? mImage->Height() : 0; }
