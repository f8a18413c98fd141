#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "platform/graphics/KeptFill.h"
#include "platform/interface/View.h"

namespace platform {

// One status item's picture: the bar's background and the item's view, painted into an image of
// the item's size in device pixels with a painter that stays open on it. Made in the pixel format
// and at the whole device pixel ratio of the window's backing store, it holds exactly what
// painting the view into the window would leave there; it is then copied into the store only
// where the two differ, so that only that part need be sent. Fractional ratios are not its job.
class ItemCanvas {
 public:
  ItemCanvas() = default;
  ~ItemCanvas();
  ItemCanvas(const ItemCanvas&) = delete;
  ItemCanvas& operator=(const ItemCanvas&) = delete;

  // Paints the picture afresh: background over the whole item, then the view (if any) at its
  // origin, the view's height being thickness. size is in points; the image has ratio device
  // pixels a point (at least 1).
  const QImage& paint(View* view, QSize size, QImage::Format format, const QColor& background,
                      double thickness, int ratio = 1);
  const QImage& image() const { return mImage; }

  // Copies the picture into store with its top-left corner at topLeft, wherever a pixel differs;
  // returns the rectangle of store that changed, empty when nothing did. Both in store's pixels.
  QRect copyInto(QImage& store, QPoint topLeft) const;

 private:
  QImage mImage;
  QPainter mPainter;
  // The view's own background, left in the picture from one frame to the next.
  KeptFill mKeptFill;
};

}  // namespace platform
