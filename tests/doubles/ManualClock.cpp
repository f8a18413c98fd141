#include "tests/doubles/ManualClock.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace platform {

void ManualClock::advance(double seconds, RunLoop& runLoop) {
  const double target = mNow + seconds;
  // Stop at each fire date on the way, so every timer sees the time it asked for.
  while (auto next = runLoop.nextFireDate()) {
    if (*next > target) break;
    mNow = std::max(mNow, *next);
    runLoop.runDueTimers();
  }
  mNow = std::max(mNow, target);
  runLoop.runDueTimers();
}

}  // namespace platform
