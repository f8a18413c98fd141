#include "platform/graphics/GreyImage.h"

namespace platform {

GreyImage::GreyImage(std::size_t width, std::size_t height, std::vector<std::uint8_t> pixels)
    : mWidth(width), mHeight(height), mPixels(std::move(pixels)) {
  // Every row must be whole; a short buffer reads as black rather than past its end.
  mPixels.resize(width * height, 0);
}

std::uint8_t GreyImage::pixel(std::size_t x, std::size_t yFromBottom) const {
  if (x >= mWidth || yFromBottom >= mHeight) return 0;
  return mPixels[(mHeight - 1 - yFromBottom) * mWidth + x];
}

}  // namespace platform
