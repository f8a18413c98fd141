#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Where a player is in its track between its answers. Players do not signal the position as it
// runs, so it is the last position the player reported, moved on by the time since, at the
// player's rate, while it plays. The moving never carries it past the track's end, nor below 0.
class MprisPosition {
 public:
  // At now (seconds on the bridge's clock): the reading taken, or, when absent, the position
  // reached by now kept; from now on it moves at rate while moving.
  void update(double now, std::optional<std::int64_t> readingMicroseconds, bool moving,
              double rate);
  // Microseconds at now; lengthMicroseconds is the track's length, 0 when unknown.
  std::int64_t at(double now, std::int64_t lengthMicroseconds = 0) const;

 private:
  std::int64_t mReading = 0;
  double mReadAt = 0;
  bool mMoving = false;
  double mRate = 1.0;
};

}  // namespace platform
