/*
 * Checks how a position is worked out between readings: the last reading plus the elapsed time
 * times the rate, within bounds. Clock times are in seconds, while positions and lengths are in
 * microseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/player/MprisPosition.h"

namespace platform {
namespace {

struct Case {
  const char* what;
  std::int64_t reading;
  bool moving;
  double rate;
  double later;  // seconds after the reading
  // 0 means that the length is not known, so the position has no end to stop at.
  std::int64_t length;
  std::int64_t expected;
};

TEST(MprisPositionTest, MovesFromTheReadingAtTheRate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // At half speed, 2 s add 2 × 0.5 × 1000000, which makes 6000000. The end stops the movement but
  // does not pull back a reading already beyond it, and a huge result stops at 9e18, which still
  // fits in 64 bits.
  const Case cases[] = {
      {"playing", 5000000, true, 1.0, 2.5, 0, 7500000},
      {"paused", 5000000, false, 1.0, 2.5, 0, 5000000},
      {"at half speed", 5000000, true, 0.5, 2, 0, 6000000},
      {"a rate of 0", 5000000, true, 0, 2, 0, 5000000},
      {"a rate backward", 5000000, true, -1, 2, 0, 5000000},
      {"a rate that is no number", 5000000, true, nan, 2, 0, 5000000},
      {"up to the end", 9000000, true, 1.0, 5, 10000000, 10000000},
      {"a reading beyond the end", 12000000, true, 1.0, 5, 10000000, 12000000},
      {"a reading below 0", -4000000, false, 1.0, 0, 0, 0},
      {"a clock far ahead", 0, true, 1e6, 1e300, 0, std::int64_t(9e18)},
  };
  for (const Case& c : cases) {
    MprisPosition position;
    position.update(100, c.reading, c.moving, c.rate);
    EXPECT_EQ(position.at(100 + c.later, c.length), c.expected) << c.what;
  }
}

TEST(MprisPositionTest, AChangeOfMotionKeepsThePositionReached) {
  MprisPosition position;
  position.update(0, 1000000, true, 2.0);
  // With no reading, the old motion is first carried up to the new time: 1000000 plus 3 s at rate
  // 2 gives 7000000. The 57 s of pause then add nothing.
  position.update(3, std::nullopt, false, 2.0);  // paused at 3 s
  EXPECT_EQ(position.at(60), 7000000);
  position.update(60, std::nullopt, true, 1.0);  // playing again
  EXPECT_EQ(position.at(61), 8000000);
}

}  // namespace
}  // namespace platform
