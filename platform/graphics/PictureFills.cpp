#include "platform/graphics/PictureFills.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

#include "platform/graphics/KeptFill.h"

namespace platform {

namespace {

// From the painter's coordinates to the pixels of its picture, where what a fill leaves there
// can be told: a picture of the usual formats, painted without clip, opacity or another
// composition, moved and scaled only.
std::optional<QTransform> toPicturePixels(const QPainter& painter) {
  const auto* picture = dynamic_cast<const QImage*>(painter.device());
  if (picture == nullptr ||
      (picture->format() != QImage::Format_RGB32 &&
       picture->format() != QImage::Format_ARGB32_Premultiplied) ||
      painter.hasClipping() || painter.opacity() != 1 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
    return std::nullopt;
  }
  // The combined transform already holds the picture's pixels a point.
  const QTransform toPixels = painter.combinedTransform();
  if (toPixels.type() > QTransform::TxScale) return std::nullopt;
  return toPixels;
}

// What is left of filled once drawn is drawn on: the largest part beside it.
QRect largestBeside(const QRect& filled, const QRect& drawn) {
  if (!filled.intersects(drawn)) return filled;
  const QRect parts[] = {
      QRect(QPoint(filled.left(), filled.top()), QPoint(drawn.left() - 1, filled.bottom())),
      QRect(QPoint(drawn.right() + 1, filled.top()), QPoint(filled.right(), filled.bottom())),
      QRect(QPoint(filled.left(), filled.top()), QPoint(filled.right(), drawn.top() - 1)),
      QRect(QPoint(filled.left(), drawn.bottom() + 1), QPoint(filled.right(), filled.bottom()))};
  QRect largest;
  for (const QRect& part : parts) {
    if (!part.isEmpty() && (largest.isEmpty() || qint64(part.width()) * part.height() >
                                                     qint64(largest.width()) * largest.height())) {
      largest = part;
    }
  }
  return largest;
}

}  // namespace

bool PictureFills::knowsPicturePixels() const {
  return toPicturePixels(mPainter).has_value();
}

void PictureFills::finish() {
  restoreKeptFill(mToRestore);
}

void PictureFills::noteFill(const QRectF& target, const QColor& colour, bool opaque) {
  noteDrawnOutside(target);
  const std::optional<QRectF> onPicture = picturePixelsOf(target);
  if (!opaque || !onPicture) return;
  // Every pixel wholly inside holds the colour, however the edges are covered.
  const QRect inner(
      QPoint(int(std::ceil(onPicture->left())), int(std::ceil(onPicture->top()))),
      QPoint(int(std::floor(onPicture->right())) - 1, int(std::floor(onPicture->bottom())) - 1));
  const auto area = [](const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); };
  if (!mFilled || area(inner) > area(mFilled->pixels)) mFilled = MaskLayer::Filled{inner, colour};
}

void PictureFills::noteDrawnOutside(const QRectF& target) {
  if (!mFilled) return;
  const std::optional<QRect> touched = reach(target);
  if (!touched) {
    mFilled.reset();
    return;
  }
  if (touched->isEmpty()) return;
  mFilled->pixels = largestBeside(mFilled->pixels, *touched);
  if (mFilled->pixels.isEmpty()) mFilled.reset();
}

std::optional<QRectF> PictureFills::picturePixelsOf(const QRectF& target) const {
  const std::optional<QTransform> toPixels = toPicturePixels(mPainter);
  if (!toPixels) return std::nullopt;
  const QImage& picture = static_cast<const QImage&>(*mPainter.device());
  return toPixels->mapRect(target) & QRectF(picture.rect());
}

std::optional<QRect> PictureFills::reach(const QRectF& target) const {
  const std::optional<QRectF> onPicture = picturePixelsOf(target);
  if (!onPicture) return std::nullopt;
  if (onPicture->isEmpty()) return QRect();
  // A pixel the edge crosses may change too; one more on each side for good measure.
  const QRect touched(
      QPoint(int(std::floor(onPicture->left())) - 1, int(std::floor(onPicture->top())) - 1),
      QPoint(int(std::ceil(onPicture->right())), int(std::ceil(onPicture->bottom()))));
  return touched & static_cast<const QImage&>(*mPainter.device()).rect();
}

void PictureFills::willDraw(const std::optional<QRect>& pixels, const QRegion& coveredOutright) {
  if (!pixels) {
    restoreKeptFill(mToRestore);
    mToRestore = QRegion();
    if (mKeptFill != nullptr) mKeptFill->forget();
    return;
  }
  if (pixels->isEmpty()) return;
  if (mToRestore.intersects(*pixels)) {
    // What is covered outright needs nothing under it.
    restoreKeptFill((mToRestore & *pixels) - coveredOutright);
    mToRestore -= *pixels;
  }
  if (mKeptFill != nullptr) mKeptFill->drawnOn(*pixels);
}

bool PictureFills::fillFromKept(const QRectF& target, const QColor& colour) {
  if (mKeptFill == nullptr || mKeptFillMatched) return false;
  const std::optional<QRectF> onPicture = picturePixelsOf(target);
  if (!onPicture) return false;
  // Only a fill of whole pixels leaves nothing but its colour wherever it reaches.
  const QRect pixels = onPicture->toRect();
  if (pixels.isEmpty() || QRectF(pixels) != *onPicture) return false;
  const QImage& picture = static_cast<const QImage&>(*mPainter.device());
  mKeptFillMatched = true;
  if (mKeptFill->holds(picture, pixels, colour)) {
    // The rest still holds it; those places get it back once it is known what covers them.
    mToRestore = mKeptFill->drawnOver();
    mRestoreColour = colour;
  } else {
    mToRestore -= pixels;
    mPainter.fillRect(target, colour);
  }
  mKeptFill->remember(picture, pixels, colour);
  return true;
}

void PictureFills::restoreKeptFill(const QRegion& pixels) {
  if (pixels.isEmpty()) return;
  // In the picture's pixels, whatever the painter's transform.
  const double ratio = mPainter.device()->devicePixelRatioF();
  const bool worldEnabled = mPainter.worldMatrixEnabled();
  const bool viewEnabled = mPainter.viewTransformEnabled();
  mPainter.setWorldMatrixEnabled(false);
  mPainter.setViewTransformEnabled(false);
  for (const QRect& rect : pixels) {
    mPainter.fillRect(QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio),
                      mRestoreColour);
  }
  mPainter.setViewTransformEnabled(viewEnabled);
  mPainter.setWorldMatrixEnabled(worldEnabled);
}

}  // namespace platform
