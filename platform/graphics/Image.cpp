#include "platform/graphics/Image.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace platform {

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
  if (!size.isValid() || size.isEmpty() ||
      std::int64_t(size.width()) * std::int64_t(size.height()) > kMaxPixels) {
    return nullptr;
  }
  if (size.width() > side || size.height() > side) {
    reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
  }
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
