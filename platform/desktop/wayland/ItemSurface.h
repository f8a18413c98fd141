#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include "platform/desktop/common/ItemCanvas.h"
#include "platform/interface/View.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// One status item's picture as GTK shows it: the view is painted by Qt into the item's canvas,
// copied only where it changed into the picture on show, and a cairo image surface over that
// picture's own pixels draws it into the window without a further copy. Whole ratios only.
class ItemSurface {
 public:
  ItemSurface() = default;
  ~ItemSurface();
  ItemSurface(const ItemSurface&) = delete;
  ItemSurface& operator=(const ItemSurface&) = delete;

  // Paints the view afresh at size points and ratio pixels a point; returns the part of the
  // item that changed, in points from its top-left corner (whole points holding the changed
  // pixels), empty when nothing did.
  QRect update(View* view, QSize size, const QColor& background, int ratio);
  // Whether the picture is of size points at ratio, as update() last made it.
  bool fits(QSize size, int ratio) const;
  // Draws the picture with its top-left corner at origin, in the context's points.
  void draw(cairo_t* context, QPoint origin) const;

 private:
  ItemCanvas mCanvas;
  QImage mShown;
  cairo_surface_t* mSurface = nullptr;
  int mRatio = 1;
};

}  // namespace platform
