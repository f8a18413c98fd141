#include "platform/foundation/Timer.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
// A repeating timer needs a period that moves time on, or it would be due for ever.
constexpr double kMinimumRepeatInterval = 1e-4;
}  // namespace

Timer::Timer(double fireDate, double interval, bool repeats, TimerMode mode, Action action)
    : mFireDate(fireDate),
      mInterval(repeats && !(interval >= kMinimumRepeatInterval) ? kMinimumRepeatInterval
                                                                 : interval),
      mRepeats(repeats),
      mMode(mode),
      mAction(std::move(action)),
      mStartDate(fireDate) {}

void Timer::invalidate() {
  if (!mValid) return;
  mValid = false;
  if (mLoop) mLoop->scheduleChanged();
}

void Timer::reschedule(double now) {
  ++mPeriods;
  mFireDate = mStartDate + double(mPeriods) * mInterval;
  if (isDue(now)) {
    // Fell behind: skip to the first mark of the period after now instead of catching up.
    mPeriods = std::int64_t(std::floor((now + kTolerance - mStartDate) / mInterval)) + 1;
    mFireDate = mStartDate + double(mPeriods) * mInterval;
    while (isDue(now)) {
      ++mPeriods;
      mFireDate = mStartDate + double(mPeriods) * mInterval;
    }
  }
}

void Timer::fire(double now) {
  // Moved on before the action runs, so a nested pass of the loop does not see it due again.
  if (mRepeats) reschedule(now);
  mFiring = true;
  try {
    if (mAction) mAction(*this);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lyrabar: timer action failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "lyrabar: timer action failed\n");
  }
  mFiring = false;
  if (!mRepeats) invalidate();
}

}  // namespace platform
