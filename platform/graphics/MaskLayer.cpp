#include "platform/graphics/MaskLayer.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/graphics/TextRaster.h"

namespace platform {

namespace {

// The mask pixel a device pixel's centre falls on, along one axis; none outside the mask. The
// nearest pixel, no smoothing: the mask's edges stay sharp.
std::optional<std::size_t> maskIndex(double along, std::size_t count) {
  if (!(along >= 0 && along < 1)) return std::nullopt;
  return std::min(count - 1, std::size_t(along * double(count)));
}

// Device pixels [first, last] of one axis that fall under the mask; empty when first > last.
template <typename Index>
std::pair<int, int> coveredRange(int count, const Index& index) {
  int first = 0;
  while (first < count && !index(first)) ++first;
  int last = count - 1;
  while (last >= first && !index(last)) --last;
  return {first, last};
}

}  // namespace

MaskLayer::Geometry MaskLayer::Geometry::of(const QPainter& painter, const Rect& rect) {
  const QPaintDevice* device = painter.device();
  // A painter that is not painting has no pixels to cover.
  if (device == nullptr) return Geometry{rect, painter.worldTransform(), QSize(), 1};
  const double ratio = device->devicePixelRatioF();
  return Geometry{
      rect, painter.worldTransform(),
      QSize(int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio))),
      ratio};
}

std::shared_ptr<MaskLayer> MaskLayer::make(const GreyImage& mask, const Geometry& geometry,
                                           double viewHeight) {
  const Rect& rect = geometry.rect;
  const QTransform toDevice =
      geometry.world * QTransform::fromScale(geometry.ratio, geometry.ratio);
  bool invertible = false;
  const QTransform toView = toDevice.inverted(&invertible);
  if (!invertible || toView.m12() != 0 || toView.m21() != 0 || !(rect.size.width > 0) ||
      !(rect.size.height > 0) || mask.width() == 0 || mask.height() == 0) {
    return nullptr;
  }
  // Painters here only move and scale, so columns and rows map separately.
  const auto column = [&](int px) {
    const double viewX = toView.map(QPointF(px + 0.5, 0)).x();
    return maskIndex((viewX - rect.origin.x) / rect.size.width, mask.width());
  };
  const auto row = [&](int py) {
    const double viewY = viewHeight - toView.map(QPointF(0, py + 0.5)).y();
    return maskIndex((viewY - rect.origin.y) / rect.size.height, mask.height());
  };
  const auto [firstColumn, lastColumn] = coveredRange(geometry.devicePixels.width(), column);
  const auto [firstRow, lastRow] = coveredRange(geometry.devicePixels.height(), row);
  if (firstColumn > lastColumn || firstRow > lastRow) return nullptr;

  // At one pixel a point the layer starts where the mask does; otherwise at the device's origin,
  // since moving its painter by a fraction of a point could move the text by a rounding.
  const bool wholePixels = geometry.ratio == 1;
  const QRect area = wholePixels ? QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow))
                                 : QRect(QPoint(0, 0), QPoint(lastColumn, lastRow));
  std::shared_ptr<MaskLayer> layer(new MaskLayer(geometry, area));

  std::vector<std::optional<std::size_t>> columns(std::size_t(area.width()));
  for (int x = 0; x < area.width(); ++x) columns[std::size_t(x)] = column(area.left() + x);
  const std::size_t width = std::size_t(area.width());
  layer->mLevels.assign(width * std::size_t(area.height()), 0);
  for (int y = 0; y < area.height(); ++y) {
    std::uint8_t* levels = &layer->mLevels[std::size_t(y) * width];
    if (const auto my = row(area.top() + y)) {
      for (std::size_t x = 0; x < width; ++x) {
        if (const auto& mx = columns[x]) levels[x] = mask.pixel(*mx, *my);
      }
    }
    // Runs of levels that let anything through; rows with the same runs share a band.
    std::vector<Span> spans;
    for (std::size_t x = 0; x < width;) {
      if (levels[x] == 0) {
        ++x;
        continue;
      }
      Span span{int(x), int(x), false};
      for (; x < width && levels[x] != 0; ++x) span.mixed = span.mixed || levels[x] != 255;
      span.right = int(x);
      spans.push_back(span);
    }
    const auto sameRuns = [&](const Band& band) {
      return std::equal(band.spans.begin(), band.spans.end(), spans.begin(), spans.end(),
                        [](const Span& a, const Span& b) {
                          return a.left == b.left && a.right == b.right && a.mixed == b.mixed;
                        });
    };
    if (!layer->mBands.empty() && layer->mBands.back().bottom == y &&
        sameRuns(layer->mBands.back())) {
      layer->mBands.back().bottom = y + 1;
    } else if (!spans.empty()) {
      layer->mBands.push_back(Band{y, y + 1, std::move(spans)});
    }
  }
  for (const Band& band : layer->mBands) {
    for (const Span& span : band.spans)
      layer->mOpen |= QRect(QPoint(span.left, band.top), QPoint(span.right - 1, band.bottom - 1));
  }
  layer->mWholeLevels = std::none_of(layer->mBands.begin(), layer->mBands.end(), [](const Band& b) {
    return std::any_of(b.spans.begin(), b.spans.end(), [](const Span& span) { return span.mixed; });
  });
  // The levels themselves matter only where a run is mixed.
  if (layer->mWholeLevels) std::vector<std::uint8_t>().swap(layer->mLevels);
  return layer;
}

MaskLayer::MaskLayer(const Geometry& geometry, QRect area) : mGeometry(geometry), mArea(area) {
  const double ratio = geometry.ratio;
  mWorld = geometry.world * QTransform::fromTranslate(-area.left() / ratio, -area.top() / ratio);
  const bool whole = ratio >= 1 && ratio <= 16 && ratio == std::floor(ratio);
  mWholeRatio = whole ? int(ratio) : 1;
  mTakesRasters = whole && mWorld.type() <= QTransform::TxTranslate;
}

MaskLayer::~MaskLayer() {
  if (mPainter.isActive()) mPainter.end();
}

namespace {

// What a new painter starts with.
QPainter::RenderHints freshPainterHints() {
  static const QPainter::RenderHints hints = [] {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixel);
    return painter.renderHints();
  }();
  return hints;
}

}  // namespace

void MaskLayer::begin(const QPainter& outer) {
  mInUse = true;
  mLayerInUse = false;
  mWaitingCount = 0;
  mDrawnCount = 0;
  // A new layer painter's hints, with the outer painter's added.
  mHints = freshPainterHints() | outer.renderHints();
}

QPainter& MaskLayer::painter() {
  if (mLayerInUse) return mPainter;
  mLayerInUse = true;
  if (!mPainter.isActive()) {
    // Kept open with the layer: opening a painter costs more than a step's drawing.
    mLayer = QImage(mArea.size(), QImage::Format_ARGB32_Premultiplied);
    if (!mLayer.isNull()) {
      mLayer.setDevicePixelRatio(mGeometry.ratio);
      mLayer.fill(Qt::transparent);
      mPainter.begin(&mLayer);
    }
    mDirty = QRect();
  }
  // Everything outside what the last draw on the layer touched is still clear.
  for (int y = mDirty.top(); y <= mDirty.bottom(); ++y) {
    auto* pixels = reinterpret_cast<QRgb*>(mLayer.scanLine(y));
    std::fill(pixels + mDirty.left(), pixels + mDirty.right() + 1, QRgb(0));
  }
  mDirty = QRect();
  if (mPainter.isActive()) {
    mPainter.setRenderHints(~QPainter::RenderHints(), false);
    mPainter.setRenderHints(mHints, true);
    mPainter.setWorldTransform(mWorld);
  }
  // The rasters waiting so far come first, in their order.
  for (std::size_t i = 0; i < mWaitingCount; ++i) putIntoLayer(mWaiting[i]);
  mWaitingCount = 0;
  return mPainter;
}

void MaskLayer::finish(QPainter& target, const std::optional<Filled>& filled) {
  // The target's own transform is set aside, as a reset would: the layer is in device pixels.
  const bool worldEnabled = target.worldMatrixEnabled();
  const bool viewEnabled = target.viewTransformEnabled();
  target.setWorldMatrixEnabled(false);
  target.setViewTransformEnabled(false);
  if (mLayerInUse) {
    finishFromLayer(target);
  } else {
    finishStraight(target, filled);
  }
  target.setViewTransformEnabled(viewEnabled);
  target.setWorldMatrixEnabled(worldEnabled);
  mWaitingCount = 0;
  mInUse = false;
}

template <typename Visit>
void MaskLayer::forEachStraightPiece(const QPainter& target, const std::optional<Filled>& filled,
                                     const Visit& visit) const {
  // Only whole levels here: each open run lets a raster through unchanged.
  const auto* picture = dynamic_cast<const QImage*>(target.device());
  const bool overFill = filled && picture != nullptr;
  for (std::size_t i = 0; i < mWaitingCount; ++i) {
    const Placed& placed = mWaiting[i];
    const QImage* composed = nullptr;
    for (const Band& band : mBands) {
      if (band.bottom <= placed.rect.top() || band.top > placed.rect.bottom()) continue;
      for (const Span& span : band.spans) {
        const QRect piece =
            QRect(QPoint(span.left, band.top), QPoint(span.right - 1, band.bottom - 1)) &
            placed.rect;
        if (piece.isEmpty()) continue;
        const QRect onDevice = piece.translated(mArea.topLeft());
        // A copy also covers the clear pixels between glyphs: only where they still hold the
        // fill, not on a raster placed before.
        const auto onEarlier = [&] {
          for (std::size_t j = 0; j < i; ++j) {
            if (mWaiting[j].rect.intersects(piece)) return true;
          }
          return false;
        };
        const QImage* image = &placed.raster->image();
        if (overFill && filled->pixels.contains(onDevice) && !onEarlier()) {
          if (composed == nullptr) {
            composed =
                &placed.raster->over(filled->colour, picture->format(), target.renderHints());
          }
          if (!composed->isNull()) image = composed;
        }
        visit(placed, piece, onDevice, *image, image == composed);
      }
    }
  }
}

QRect MaskLayer::reach() const {
  QRect drawn;
  if (mLayerInUse) {
    drawn = drawnBounds();
  } else {
    for (std::size_t i = 0; i < mWaitingCount; ++i) drawn |= mWaiting[i].rect;
  }
  return (drawn & mOpen).translated(mArea.topLeft());
}

QRegion MaskLayer::coveredOutright(const QPainter& target,
                                   const std::optional<Filled>& filled) const {
  QRegion covered;
  if (mLayerInUse) return covered;
  forEachStraightPiece(
      target, filled,
      [&](const Placed&, const QRect&, const QRect& onDevice, const QImage&, bool readyComposed) {
        if (readyComposed) covered += onDevice;
      });
  return covered;
}

void MaskLayer::finishStraight(QPainter& target, const std::optional<Filled>& filled) {
  forEachStraightPiece(target, filled,
                       [&](const Placed& placed, const QRect& piece, const QRect& onDevice,
                           const QImage& image, bool) {
                         drawPixels(target, onDevice.topLeft(), image,
                                    piece.translated(-placed.pixel));
                       });
}

void MaskLayer::finishFromLayer(QPainter& target) {
  if (mLayer.isNull()) return;
  const QRect drawn = drawnBounds();
  const double ratio = mGeometry.ratio;
  for (const Band& band : mBands) {
    if (band.bottom <= drawn.top() || band.top > drawn.bottom()) continue;
    for (const Span& span : band.spans) {
      // Pixels nothing was drawn on are clear and would change nothing.
      const QRect piece =
          QRect(QPoint(span.left, band.top), QPoint(span.right - 1, band.bottom - 1)) & drawn;
      if (piece.isEmpty()) continue;
      if (span.mixed) multiplyMixedLevels(piece);
      const QRectF onDevice(QRectF(piece.translated(mArea.topLeft())).topLeft() / ratio,
                            QSizeF(piece.size()) / ratio);
      target.drawImage(onDevice, mLayer, QRectF(piece));
    }
  }
  mDirty = drawn;
}

void MaskLayer::drawPixels(QPainter& painter, QPoint at, const QImage& image,
                           const QRect& source) const {
  if (mWholeRatio == 1) {
    painter.drawImage(at, image, source);
    return;
  }
  // The painter counts points; the rectangle is whole device pixels, so nothing is scaled.
  const double ratio = mWholeRatio;
  painter.drawImage(QRectF(QPointF(at) / ratio, QSizeF(source.size()) / ratio), image,
                    QRectF(source));
}

// As a whole-device layer is cut: each channel times the level over 255, rounded down.
void MaskLayer::multiplyMixedLevels(const QRect& within) {
  const std::size_t width = std::size_t(mArea.width());
  for (int y = within.top(); y <= within.bottom(); ++y) {
    auto* pixels = reinterpret_cast<QRgb*>(mLayer.scanLine(y));
    const std::uint8_t* levels = &mLevels[std::size_t(y) * width];
    for (int x = within.left(); x <= within.right(); ++x) {
      const unsigned level = levels[x];
      if (level == 255) continue;
      const QRgb c = pixels[x];
      pixels[x] = qRgba(qRed(c) * level / 255, qGreen(c) * level / 255, qBlue(c) * level / 255,
                        qAlpha(c) * level / 255);
    }
  }
}

bool MaskLayer::place(const TextRaster& raster, QPoint pixel) {
  const QImage& ink = raster.image();
  if (ink.isNull()) return true;
  const QRect target = QRect(pixel, ink.size()) & QRect(QPoint(0, 0), mArea.size());
  if (target.isEmpty()) return true;
  if (!mLayerInUse) {
    if (mWholeLevels && mWaitingCount < kWaiting && !touchesWaiting(raster, pixel, target)) {
      mWaiting[mWaitingCount++] = Placed{&raster, pixel, target};
      return true;
    }
    painter();
  }
  if (inkMeetsInk(raster, pixel, target)) return false;
  putIntoLayer(Placed{&raster, pixel, target});
  return true;
}

void MaskLayer::putIntoLayer(const Placed& placed) {
  if (!mPainter.isActive()) return;
  mPainter.setWorldTransform(QTransform());
  drawPixels(mPainter, placed.rect.topLeft(), placed.raster->image(),
             placed.rect.translated(-placed.pixel));
  mPainter.setWorldTransform(mWorld);
  noteDrawn(placed.rect);
}

bool MaskLayer::touchesWaiting(const TextRaster& raster, QPoint pixel, const QRect& where) const {
  for (std::size_t i = 0; i < mWaitingCount; ++i) {
    const Placed& other = mWaiting[i];
    const QRect both = where & other.rect;
    for (int y = both.top(); y <= both.bottom(); ++y) {
      for (int x = both.left(); x <= both.right(); ++x) {
        if (raster.touched(x - pixel.x(), y - pixel.y()) &&
            other.raster->touched(x - other.pixel.x(), y - other.pixel.y())) {
          return true;
        }
      }
    }
  }
  return false;
}

bool MaskLayer::inkMeetsInk(const TextRaster& raster, QPoint pixel, const QRect& where) const {
  if (mLayer.isNull()) return true;
  for (std::size_t i = 0; i < mDrawnCount; ++i) {
    const QRect both = where & mDrawn[i];
    for (int y = both.top(); y <= both.bottom(); ++y) {
      const auto* under = reinterpret_cast<const QRgb*>(mLayer.constScanLine(y));
      for (int x = both.left(); x <= both.right(); ++x) {
        if (under[x] != 0 && raster.touched(x - pixel.x(), y - pixel.y())) return true;
      }
    }
  }
  return false;
}

void MaskLayer::noteDrawn(const QRect& rect) {
  const QRect inside = rect & QRect(QPoint(0, 0), mArea.size());
  if (inside.isEmpty()) return;
  // Past the last slot the rectangles merge: a larger one only makes the checks stricter.
  if (mDrawnCount < kDrawnRects) {
    mDrawn[mDrawnCount++] = inside;
  } else {
    mDrawn[kDrawnRects - 1] |= inside;
  }
}

QRect MaskLayer::drawnBounds() const {
  QRect bounds;
  for (std::size_t i = 0; i < mDrawnCount; ++i) bounds |= mDrawn[i];
  return bounds;
}

}  // namespace platform
