/*
 * Keeps an item's pixels in mShown and lets cairo read them in place through mSurface. A call to
 * update() copies in what differs, tells cairo about it and returns the area to redraw, which a
 * later draw() paints. The two members belong together: the surface points into the image's
 * memory, so both are remade when the size or ratio changes.
 */
#include "platform/desktop/wayland/ItemSurface.h"

#include <cairo.h>

#include <algorithm>

#include "platform/desktop/panel/DevicePixels.h"

namespace platform {

namespace {
// Cairo's ARGB32 is premultiplied in native-endian words, as this format is.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
}  // namespace

ItemSurface::~ItemSurface() {
  if (mSurface != nullptr) cairo_surface_destroy(mSurface);
}

bool ItemSurface::fits(QSize size, int ratio) const {
  return mSurface != nullptr && mRatio == ratio && mShown.size() == size * ratio;
}

QRect ItemSurface::update(const ItemCanvas& picture) {
  const QImage& painted = picture.image();
  if (painted.isNull() || painted.format() != kFormat) return {};
  const int ratio = std::max(1, static_cast<int>(painted.devicePixelRatio()));
  const QSize size = painted.size() / ratio;
  if (!fits(size, ratio)) {
    // The old surface goes first, because the next assignment to mShown frees the pixels it points
    // to.
    if (mSurface != nullptr) cairo_surface_destroy(mSurface);
    mSurface = nullptr;
    mRatio = ratio;
    mShown = QImage(painted.size(), kFormat);
    if (mShown.isNull()) return {};
    // Unlike anything a view paints, so the first copy takes every pixel.
    mShown.fill(Qt::transparent);
    mSurface =
        cairo_image_surface_create_for_data(mShown.bits(), CAIRO_FORMAT_ARGB32, mShown.width(),
                                            mShown.height(), int(mShown.bytesPerLine()));
    // With this scale cairo measures the surface in points: 48 pixels at ratio 2 are drawn 24
    // wide.
    cairo_surface_set_device_scale(mSurface, ratio, ratio);
  }
  const QRect changed = picture.copyInto(mShown, QPoint(0, 0));
  if (changed.isEmpty()) return {};
  // The surface's pixels were written behind cairo's back.
  cairo_surface_mark_dirty_rectangle(mSurface, changed.x(), changed.y(), changed.width(),
                                     changed.height());
  // Rounded outwards to whole points: at ratio 2, changed pixels 3 to 5 give points 1 and 2.
  return DevicePixels::pointsHolding(changed, ratio);
}

void ItemSurface::draw(cairo_t* context, QPoint origin) const {
  if (mSurface == nullptr) return;
  cairo_save(context);
  // SOURCE replaces what is beneath, alpha included, instead of blending the new picture over it;
  // the save and restore keep this operator from the caller's later drawing.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, mSurface, origin.x(), origin.y());
  cairo_rectangle(context, origin.x(), origin.y(), double(mShown.width()) / mRatio,
                  double(mShown.height()) / mRatio);
  cairo_fill(context);
  cairo_restore(context);
}

}  // namespace platform
