#pragma once

#include <QRect>
#include <QRegion>

namespace platform {

// Device pixels and the points they lie in, at a whole number of pixels a point: a rectangle of
// pixels is held by the whole points its first and last pixels fall in.
class DevicePixels {
 public:
  static QRect pointsHolding(const QRect& pixels, int ratio);
  static QRegion pointsHolding(const QRegion& pixels, int ratio);
};

}  // namespace platform
