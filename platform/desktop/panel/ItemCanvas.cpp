#include "platform/desktop/panel/ItemCanvas.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/PainterGraphicsContext.h"

namespace platform {

ItemCanvas::~ItemCanvas() {
  if (mPainter.isActive()) mPainter.end();
}

const QImage& ItemCanvas::paint(View* view, QSize size, QImage::Format format,
                                const QColor& background, double thickness, int ratio) {
  ratio = std::max(ratio, 1);
  const QSize pixels = size * ratio;
  if (mImage.size() != pixels || mImage.format() != format || mImage.devicePixelRatio() != ratio ||
      !mPainter.isActive()) {
    if (mPainter.isActive()) mPainter.end();
    mImage = QImage(pixels, format);
    if (mImage.isNull()) return mImage;
    // Set before the painter opens: the painter then draws in points, each ratio pixels wide.
    mImage.setDevicePixelRatio(ratio);
    // Opening a painter costs more than most frames; this one stays open with the image.
    mPainter.begin(&mImage);
  }
  if (!mPainter.isActive()) return mImage;
  if (view == nullptr) {
    mKeptFill.forget();
    mPainter.fillRect(QRect(QPoint(0, 0), size), background);
    return mImage;
  }
  PainterGraphicsContext context(mPainter, thickness, PainterGraphicsContext::Reuse::Kept,
                                 &mKeptFill);
  // A view that paints its whole frame opaque first hides the bar's background: it is then
  // never drawn, which saves a fill of the item at every scroll step.
  context.fillBackground(QRectF(QPointF(0, 0), QSizeF(size)), background);
  view->display(context);
  return mImage;
}

QRect ItemCanvas::copyInto(QImage& store, QPoint topLeft) const {
  if (mImage.isNull() || store.format() != mImage.format()) return {};
  const QRect target = QRect(topLeft, mImage.size()) & store.rect();
  if (target.isEmpty()) return {};
  const int bytesPerPixel = mImage.depth() / 8;
  if (bytesPerPixel * 8 != mImage.depth()) return {};
  const std::size_t rowBytes = std::size_t(target.width()) * std::size_t(bytesPerPixel);
  const QPoint from = target.topLeft() - topLeft;
  int left = target.width();
  int right = -1;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < target.height(); ++y) {
    const uchar* mine = mImage.constScanLine(from.y() + y) + from.x() * bytesPerPixel;
    const uchar* theirs = store.constScanLine(target.top() + y) + target.left() * bytesPerPixel;
    if (std::memcmp(mine, theirs, rowBytes) == 0) continue;
    // The first and last differing pixels of the row widen the changed rectangle; only the
    // pixels between them need copying.
    int first = 0;
    int last = target.width() - 1;
    if (bytesPerPixel == 4) {
      const auto* mineWords = reinterpret_cast<const quint32*>(mine);
      const auto* theirWords = reinterpret_cast<const quint32*>(theirs);
      while (mineWords[first] == theirWords[first]) ++first;
      while (mineWords[last] == theirWords[last]) --last;
    } else {
      while (std::memcmp(mine + first * bytesPerPixel, theirs + first * bytesPerPixel,
                         std::size_t(bytesPerPixel)) == 0) {
        ++first;
      }
      while (std::memcmp(mine + last * bytesPerPixel, theirs + last * bytesPerPixel,
                         std::size_t(bytesPerPixel)) == 0) {
        --last;
      }
    }
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
    std::memcpy(store.scanLine(target.top() + y) + (target.left() + first) * bytesPerPixel,
                mine + first * bytesPerPixel,
                std::size_t(last - first + 1) * std::size_t(bytesPerPixel));
  }
  if (top < 0) return {};
  return QRect(QPoint(target.left() + left, target.top() + top),
               QPoint(target.left() + right, target.top() + bottom));
}

}  // namespace platform
