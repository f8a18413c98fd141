/*
 * Rescales rectangles of device pixels to points, and regions one rectangle at a time.
 */
#include "platform/desktop/panel/DevicePixels.h"

namespace platform {

QRect DevicePixels::pointsHolding(const QRect& pixels, int ratio) {
  // QRect's right and bottom are inclusive, so at ratio 2 pixels 3 to 6 become points 1 to 3.
  return QRect(QPoint(pixels.left() / ratio, pixels.top() / ratio),
               QPoint(pixels.right() / ratio, pixels.bottom() / ratio));
}

QRegion DevicePixels::pointsHolding(const QRegion& pixels, int ratio) {
  QRegion points;
  for (const QRect& rect : pixels) points += pointsHolding(rect, ratio);
  return points;
}

}  // namespace platform
