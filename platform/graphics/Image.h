#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A small colour picture held in memory (premultiplied ARGB, one 32-bit word a pixel, rows top
// down), such as an icon beside a menu line. Read from a file once and not changed after.
class Image {
 public:
  // The picture in the file, scaled down to fit a square of side pixels (never up, and never
  // below one pixel a side). Null when the file is missing, not a picture, larger than
  // kMaxFileBytes, of more than kMaxPixels, or of more than kMaxDecodedPixels in a format that
  // cannot be decoded at a smaller size. Safe to call on any thread; it may take a while.
  static std::shared_ptr<const Image> imageWithContentsOfFile(const std::string& path, int side);

  Image(int width, int height, std::vector<std::uint32_t> pixels);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  const std::vector<std::uint32_t>& pixels() const { return mPixels; }

  static constexpr std::int64_t kMaxFileBytes = 32 * 1024 * 1024;
  static constexpr std::int64_t kMaxPixels = 64 * 1024 * 1024;
  // A picture decoded whole (PNG, for one) is held at full size for a moment: 64 MB at most.
  static constexpr std::int64_t kMaxDecodedPixels = 4096 * 4096;

 private:
  int mWidth;
  int mHeight;
  std::vector<std::uint32_t> mPixels;
};

}  // namespace platform
