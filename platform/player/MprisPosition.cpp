#include "platform/player/MprisPosition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

void MprisPosition::update(double now, std::optional<std::int64_t> readingMicroseconds, bool moving,
                           double rate) {
  mReading = readingMicroseconds ? std::max<std::int64_t>(0, *readingMicroseconds) : at(now);
  mReadAt = now;
  mMoving = moving;
  // A rate that cannot be read as a speed forward stands the position still.
  mRate = std::isfinite(rate) && rate > 0 ? rate : 0;
}

std::int64_t MprisPosition::at(double now, std::int64_t lengthMicroseconds) const {
  if (!mMoving || now <= mReadAt) return mReading;
  // Clamped before the conversion: a clock far ahead must not overflow it.
  const double moved = std::min((now - mReadAt) * mRate * 1e6, 9e18);
  std::int64_t position =
      mReading + std::min<std::int64_t>(std::int64_t(moved),
                                        std::numeric_limits<std::int64_t>::max() - mReading);
  // A reading beyond the end, as some players give, is kept; only the moving stops there.
  if (lengthMicroseconds > 0 && position > lengthMicroseconds) {
    position = std::max(mReading, lengthMicroseconds);
  }
  return position;
}

}  // namespace platform
