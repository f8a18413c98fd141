/*
 * Reads the standard library's monotonic clock as fractional seconds, so only differences between
 * readings carry meaning.
 */
#include "platform/foundation/SteadyClock.h"

#include <chrono>

namespace platform {

double SteadyClock::now() const {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace platform
