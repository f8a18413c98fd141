#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/GreyImage.h"

namespace platform {

// An off-screen 8-bit greyscale drawing surface without alpha, one unit per pixel, origin at the
// lower left. Fills cover partly covered edge pixels in proportion to the area they cover.
class GreyBitmapContext {
 public:
  // Absent when either size is zero: no bitmap can be made.
  static std::unique_ptr<GreyBitmapContext> create(std::size_t width, std::size_t height);

  void setGrayFillColor(double grey, double alpha);
  void fillRect(const Rect& rect);
  std::shared_ptr<const GreyImage> createImage() const;

  std::size_t width() const { return mWidth; }
  std::size_t height() const { return mHeight; }

 private:
  GreyBitmapContext(std::size_t width, std::size_t height);

  std::size_t mWidth;
  std::size_t mHeight;
  std::vector<double> mLevels;  // 0..1, rows from the top
  double mFillGrey = 0;
  double mFillAlpha = 1;
};

}  // namespace platform
