#pragma once

#include <QImage>
#include <QRect>

namespace platform::test {

// Whether picture, of ratio device pixels a point, changes colour along a row or a column inside
// a point within the rectangle: detail that no picture made at a pixel a point and scaled up by
// a whole factor has.
inline bool hasDetailFinerThanAPoint(const QImage& picture, int ratio, const QRect& within) {
  const QRect area = within & picture.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (x % ratio != 0 && x > 0 && picture.pixel(x, y) != picture.pixel(x - 1, y)) return true;
      if (y % ratio != 0 && y > 0 && picture.pixel(x, y) != picture.pixel(x, y - 1)) return true;
    }
  }
  return false;
}

}  // namespace platform::test
