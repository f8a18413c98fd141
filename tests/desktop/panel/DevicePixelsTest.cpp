#include "platform/desktop/panel/DevicePixels.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The points a change of pixels lands in: a point is damaged once any of its pixels is, so an
// edge that falls inside a point takes the whole point, on every side.
TEST(DevicePixelsTest, APointIsHeldByAnyOfItsPixels) {
  struct Case {
    QRect pixels;
    int ratio;
    QRect points;
  };
  const Case cases[] = {
      {QRect(3, 5, 7, 2), 1, QRect(3, 5, 7, 2)},  // one pixel a point
      {QRect(4, 6, 4, 2), 2, QRect(2, 3, 2, 1)},  // on the points' edges
      {QRect(3, 5, 2, 1), 2, QRect(1, 2, 2, 1)},  // across two points and inside one
      {QRect(0, 0, 1, 1), 3, QRect(0, 0, 1, 1)},  // one pixel of a point
      {QRect(5, 2, 5, 4), 3, QRect(1, 0, 3, 2)},  // from one point's last pixel to another's first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(DevicePixels::pointsHolding(c.pixels, c.ratio), c.points);
  }
  const QRegion two = QRegion(QRect(0, 0, 1, 1)) + QRegion(QRect(7, 7, 1, 1));
  EXPECT_EQ(DevicePixels::pointsHolding(two, 2),
            QRegion(QRect(0, 0, 1, 1)) + QRegion(QRect(3, 3, 1, 1)));
}

}  // namespace
}  // namespace platform
