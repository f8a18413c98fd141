#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "platform/interface/View.h"

namespace platform {

// One status item's picture: the bar's background and the item's view, painted into an image of
// the item's size with a painter that stays open on it. Made in the pixel format of the window's
// backing store, it holds exactly what painting the view into the window would leave there; it is
// then copied into the store only where the two differ, so that only that part need be sent.
class ItemCanvas {
 public:
  ItemCanvas() = default;
  ~ItemCanvas();
  ItemCanvas(const ItemCanvas&) = delete;
  ItemCanvas& operator=(const ItemCanvas&) = delete;

  // Paints the picture afresh: background over the whole item, then the view (if any) at its
  // origin, the view's height being thickness.
  const QImage& paint(View* view, QSize size, QImage::Format format, const QColor& background,
                      double thickness);
  const QImage& image() const { return mImage; }

  // Copies the picture into store with its top-left corner at topLeft, wherever a pixel differs;
  // returns the rectangle of store that changed, empty when nothing did.
  QRect copyInto(QImage& store, QPoint topLeft) const;

 private:
  QImage mImage;
  QPainter mPainter;
};

}  // namespace platform
