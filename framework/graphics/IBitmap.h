// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A film strip loaded from the resources: one decoded image holding N frames stacked
// vertically or horizontally, at the resolution (scale) of its resource. Copies share the image.
// An empty bitmap (failed load) has no image and draws nothing.

#include <memory>
#include <string>

class BitmapImage;

class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<const BitmapImage> image, int nFrames, bool framesAreHorizontal, int scale, std::string name);

  bool IsValid() const { return mImage != nullptr; }
  const BitmapImage* GetImage() const { return mImage.get(); }
  const std::string& GetName() const { return mName; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  // The resource's resolution: 2 for an "@2X" image.
  int GetScale() const { return mScale; }

  // Pixel size of the whole image.
  int PixelW() const;
  int PixelH() const;
  // Size at scale 1, in whole points (pixels / scale, truncated).
  int W() const { return PixelW() / mScale; }
  int H() const { return PixelH() / mScale; }
  // One frame at scale 1, in whole points: the size along the stacking divided by the frame count.
  int FW() const { return mFramesAreHorizontal ? W() / mN : W(); }
  int FH() const { return mFramesAreHorizontal ? H() : H() / mN; }

private:
  std::shared_ptr<const BitmapImage> mImage;
  int mN = 1;
  bool mFramesAreHorizontal = false;
  int mScale = 1;
  std::string mName;
};
