/*
 * Paints grey rectangles into a grid of floating-point levels, which are rounded to bytes only
 * when an image is made, so overlapping fills do not pile up rounding errors. The surface starts
 * black and each fill blends over what earlier ones left. An image is a copy, so later drawing
 * does not change it.
 */
#include "platform/graphics/GreyBitmapContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace platform {

std::unique_ptr<GreyBitmapContext> GreyBitmapContext::create(std::size_t width,
                                                             std::size_t height) {
  if (width == 0 || height == 0) return nullptr;
  // Dividing avoids forming width * height, which could wrap round to a small number and leave the
  // buffer shorter than the row arithmetic assumes.
  if (height > std::numeric_limits<std::size_t>::max() / width) return nullptr;
  try {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GreyBitmapContext>(new GreyBitmapContext(width, height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

GreyBitmapContext::GreyBitmapContext(std::size_t width, std::size_t height)
    : mWidth(width), mHeight(height), mLevels(width * height, 0.0) {}

void GreyBitmapContext::setGrayFillColor(double grey, double alpha) {
  // std::clamp passes NaN through, so it is caught separately and becomes 0.
  mFillGrey = std::isnan(grey) ? 0 : std::clamp(grey, 0.0, 1.0);
  mFillAlpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

void GreyBitmapContext::fillRect(const Rect& rect) {
  // A rectangle given with a negative size covers the same area as its mirror.
  double left = std::min(rect.minX(), rect.maxX());
  double right = std::max(rect.minX(), rect.maxX());
  double bottom = std::min(rect.minY(), rect.maxY());
  double top = std::max(rect.minY(), rect.maxY());
  if (std::isnan(left) || std::isnan(right) || std::isnan(bottom) || std::isnan(top)) return;
  // Clamping must come before the casts below, since converting a negative or oversized double to
  // std::size_t is undefined behaviour.
  left = std::clamp(left, 0.0, double(mWidth));
  right = std::clamp(right, 0.0, double(mWidth));
  bottom = std::clamp(bottom, 0.0, double(mHeight));
  top = std::clamp(top, 0.0, double(mHeight));
  if (left >= right || bottom >= top || mFillAlpha == 0) return;

  const auto firstX = std::size_t(std::floor(left));
  const auto endX = std::size_t(std::ceil(right));
  const auto firstY = std::size_t(std::floor(bottom));
  const auto endY = std::size_t(std::ceil(top));
  for (std::size_t y = firstY; y < endY; ++y) {
    const double coverY = std::min(top, double(y + 1)) - std::max(bottom, double(y));
    // y counts from the bottom but rows are stored from the top: on a surface 4 high, y 0 is row
    // 3.
    double* row = &mLevels[(mHeight - 1 - y) * mWidth];
    for (std::size_t x = firstX; x < endX; ++x) {
      // Cover is the part of the pixel's unit side inside the rectangle. From x 1.25 to 3, column
      // 1 is covered 0.75 and column 2 wholly; opaque white over black at full height leaves
      // column 1 at 0.75.
      const double coverX = std::min(right, double(x + 1)) - std::max(left, double(x));
      const double amount = coverX * coverY * mFillAlpha;
      row[x] = row[x] * (1 - amount) + mFillGrey * amount;
    }
  }
}

std::shared_ptr<const GreyImage> GreyBitmapContext::createImage() const {
  std::vector<std::uint8_t> pixels(mLevels.size());
  std::transform(mLevels.begin(), mLevels.end(), pixels.begin(), [](double level) {
    // A level of 0.75 gives 191.25, stored as 191.
    return std::uint8_t(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
  });
  return std::make_shared<const GreyImage>(mWidth, mHeight, std::move(pixels));
}

}  // namespace platform
