#include "app/TrackTimeLine.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/foundation/StringFormat.h"
#include "support/LBDurationFormatter.h"

namespace {

// The difference of two whole numbers of seconds, as a signed count. A duration beyond what the
// count can hold, or none at all (NaN), is brought to the nearest count instead of overflowing.
std::int64_t wholeSeconds(double seconds) {
  constexpr double kLimit = 9.2e18;
  if (std::isnan(seconds)) return 0;
  if (seconds >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (seconds <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(seconds);
}

}  // namespace

std::optional<std::string> TrackTimeLine::timeStringFromTrackInfo(const TrackInfo& trackInfo,
                                                                  const platform::Bundle& bundle) {
  const std::optional<std::string> state = trackInfo.playerState();
  // TRANSLATORS: the time line while the player is stopped or not running.
  if (!state || *state == "Stopped") return bundle.localizedString("Not Playing", "", "");

  const std::int64_t position = trackInfo.playerPosition().value_or(0);
  const double duration = trackInfo.duration().value_or(0.0);

  const std::string elapsed = LBDurationFormatter::hoursMinutesSecondsFromSeconds(position);
  if (duration == 0.0) return elapsed;

  // Halves away from zero; past the end the remaining time goes negative, unclamped.
  const std::int64_t remaining = wholeSeconds(std::round(duration) - double(position));
  const std::string remainingText = LBDurationFormatter::hoursMinutesSecondsFromSeconds(remaining);
  return platform::StringFormat::format("%@ (-%@)", {elapsed, remainingText});
}
