#include "platform/graphics/Image.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace platform {

namespace {

// size scaled down to fit a square of side, keeping its proportions, at least a pixel a side: a
// thin strip would otherwise round to nothing and fail to decode.
QSize fitted(QSize size, int side) {
  const std::int64_t w = size.width();
  const std::int64_t h = size.height();
  if (w >= h) return {side, int(std::max<std::int64_t>(1, (h * side + w / 2) / w))};
  return {int(std::max<std::int64_t>(1, (w * side + h / 2) / h)), side};
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint32_t> pixels)
    : mWidth(width), mHeight(height), mPixels(std::move(pixels)) {}

std::shared_ptr<const Image> Image::imageWithContentsOfFile(const std::string& path, int side) {
  if (side <= 0) return nullptr;
  const QString file = QString::fromStdString(path);
  const QFileInfo info(file);
  if (!info.isFile() || info.size() > kMaxFileBytes) return nullptr;

  QImageReader reader(file);
  // The header's size first: a picture claiming billions of pixels is never decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return nullptr;
  const std::int64_t area = std::int64_t(size.width()) * std::int64_t(size.height());
  // JPEG is decoded at (near) the scaled size, an eighth a side at most; every other format is
  // decoded whole and scaled afterwards, even where its reader claims to scale.
  const bool decodedWhole = reader.format() != "jpeg";
  if (area > kMaxPixels || (decodedWhole && area > kMaxDecodedPixels)) return nullptr;
  if (size.width() > side || size.height() > side) reader.setScaledSize(fitted(size, side));
  QImage picture = reader.read();
  if (picture.isNull()) return nullptr;
  picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);

  std::vector<std::uint32_t> pixels;
  pixels.reserve(std::size_t(picture.width()) * std::size_t(picture.height()));
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    pixels.insert(pixels.end(), row, row + picture.width());
  }
  return std::make_shared<const Image>(picture.width(), picture.height(), std::move(pixels));
}

}  // namespace platform
