#include "platform/graphics/TextRaster.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/TextLayout.h"

namespace platform {

namespace {

// Wider rasters are not kept: a row that long is drawn afresh instead.
constexpr int kLongestRaster = 8192;

// The smallest rectangle holding every non-zero pixel.
QRect nonZeroBounds(const QImage& image) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (pixels[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage clearImage(QSize size, int ratio) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(ratio);
  return image;
}

void setExactHints(QPainter& painter, QPainter::RenderHints hints) {
  painter.setRenderHints(~QPainter::RenderHints(), false);
  painter.setRenderHints(hints, true);
}

}  // namespace

std::unique_ptr<TextRaster> TextRaster::make(const TextLayout& layout, const Key& key) {
  if (key.ratio < 1) return nullptr;
  const double ratio = key.ratio;
  // Room on every side for glyphs that reach past the box, and for the shadow; in device pixels.
  const int margin = int(std::ceil(layout.emPixels() * ratio)) + 2 +
                     int(std::ceil(std::max(std::abs(key.shadowX), std::abs(key.shadowY)) * ratio));
  const QSizeF box(layout.boxSize().width * ratio, layout.boxSize().height * ratio);
  if (!(box.width() >= 0 && box.height() >= 0) || box.width() > kLongestRaster ||
      box.height() > kLongestRaster) {
    return nullptr;
  }
  const QSize size(int(std::ceil(box.width())) + 1 + 2 * margin,
                   int(std::ceil(box.height())) + 1 + 2 * margin);
  QImage drawn = clearImage(size, key.ratio);
  QImage touched = clearImage(size, key.ratio);
  if (drawn.isNull() || touched.isNull()) return nullptr;

  // The same calls in the same order as drawing the text itself, at the same fraction of a
  // device pixel; the painters work in points.
  const QPointF corner((margin + key.phaseX) / ratio, (margin + key.phaseY) / ratio);
  const QPointF shadowCorner = corner + QPointF(key.shadowX, key.shadowY);
  {
    QPainter painter(&drawn);
    setExactHints(painter, key.hints);
    if (key.shadow) layout.draw(painter, shadowCorner, key.shadowColor);
    layout.draw(painter, corner, std::nullopt);
  }
  {
    QPainter painter(&touched);
    setExactHints(painter, key.hints);
    if (key.shadow) layout.drawOpaque(painter, shadowCorner);
    layout.drawOpaque(painter, corner);
  }

  auto raster = std::unique_ptr<TextRaster>(new TextRaster());
  const QRect bounds = nonZeroBounds(touched);
  if (bounds.isEmpty()) return raster;
  if (bounds.left() == 0 || bounds.top() == 0 || bounds.right() == size.width() - 1 ||
      bounds.bottom() == size.height() - 1) {
    return nullptr;
  }
  raster->mImage = drawn.copy(bounds);
  raster->mOffset = bounds.topLeft() - QPoint(margin, margin);
  raster->mTouchedStride = (std::size_t(bounds.width()) + 7) / 8;
  raster->mTouched.assign(raster->mTouchedStride * std::size_t(bounds.height()), 0);
  for (int y = 0; y < bounds.height(); ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(touched.constScanLine(bounds.top() + y));
    std::uint8_t* row = &raster->mTouched[std::size_t(y) * raster->mTouchedStride];
    for (int x = 0; x < bounds.width(); ++x) {
      if (pixels[bounds.left() + x] != 0) row[x / 8] |= std::uint8_t(1u << (x % 8));
    }
  }
  return raster;
}

const QImage& TextRaster::over(const QColor& colour, QImage::Format format,
                               QPainter::RenderHints hints) const {
  if (mOver && mOver->colour == colour && mOver->format == format && mOver->hints == hints) {
    return mOver->image;
  }
  mOver.reset();
  Over made{colour, format, hints, QImage(mImage.size(), format)};
  if (!mImage.isNull() && !made.image.isNull()) {
    // In points at the image's ratio, as the fill and the placing on a picture of that ratio.
    const double ratio = mImage.devicePixelRatio();
    made.image.setDevicePixelRatio(ratio);
    const QRectF points(QPointF(0, 0), QSizeF(mImage.size()) / ratio);
    QPainter painter(&made.image);
    setExactHints(painter, hints);
    painter.fillRect(points, colour);
    painter.drawImage(points, mImage, QRectF(mImage.rect()));
  }
  mOver = std::move(made);
  return mOver->image;
}

}  // namespace platform
