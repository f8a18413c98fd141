#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "platform/desktop/panel/ItemCanvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// One status item's picture as GTK shows it: the view, painted by Qt into an item canvas that
// may serve other strips too, is copied only where it changed into the picture on show, and a
// cairo image surface over that picture's own pixels draws it into the window without a
// further copy. Whole ratios only.
class ItemSurface {
 public:
  ItemSurface() = default;
  ~ItemSurface();
  ItemSurface(const ItemSurface&) = delete;
  ItemSurface& operator=(const ItemSurface&) = delete;

  // Takes the item's new picture (painted in ARGB32, premultiplied); returns the part of the
  // item that changed, in points from its top-left corner (whole points holding the changed
  // pixels), empty when nothing did.
  QRect update(const ItemCanvas& picture);
  // Whether the picture is of size points at ratio, as update() last made it.
  bool fits(QSize size, int ratio) const;
  // Draws the picture with its top-left corner at origin, in the context's points.
  void draw(cairo_t* context, QPoint origin) const;

 private:
  QImage mShown;
  cairo_surface_t* mSurface = nullptr;
  int mRatio = 1;
};

}  // namespace platform
