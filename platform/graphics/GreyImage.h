#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class MaskLayer;

// An unchangeable 8-bit greyscale image, one byte per pixel, rows stored from the top row down,
// each row exactly as many bytes as the image is wide.
class GreyImage {
 public:
  GreyImage(std::size_t width, std::size_t height, std::vector<std::uint8_t> pixels);

  std::size_t width() const { return mWidth; }
  std::size_t height() const { return mHeight; }
  std::size_t bytesPerRow() const { return mWidth; }
  const std::vector<std::uint8_t>& pixels() const { return mPixels; }
  // The grey level at column x of row y, counting rows from the bottom.
  std::uint8_t pixel(std::size_t x, std::size_t yFromBottom) const;

  // The form a painter last clipped to this mask in, kept with it since the image never changes.
  std::shared_ptr<MaskLayer> maskLayer() const { return mMaskLayer; }
  void keepMaskLayer(std::shared_ptr<MaskLayer> layer) const { mMaskLayer = std::move(layer); }

 private:
  std::size_t mWidth;
  std::size_t mHeight;
  std::vector<std::uint8_t> mPixels;
  mutable std::shared_ptr<MaskLayer> mMaskLayer;
};

}  // namespace platform
