/*
 * Keeps at most one pending one-shot timer, and relies on the attempt's owner to report back
 * through failed() or joined().
 */
#include "platform/desktop/bus/BusRejoinSchedule.h"

#include <algorithm>

namespace platform {

BusRejoinSchedule::BusRejoinSchedule(RunLoop& runLoop, std::function<void()> attempt)
    : mRunLoop(runLoop), mAttempt(std::move(attempt)) {}

BusRejoinSchedule::~BusRejoinSchedule() {
  if (mTimer) mTimer->invalidate();
}

void BusRejoinSchedule::lost() {
  mWait = kFirstWait;
  schedule();
}

void BusRejoinSchedule::failed() {
  // Successive waits are 0.5, 1, 2, 4, 8 and 16 seconds, then 30 because 32 exceeds the limit.
  mWait = std::min(mWait * 2, kLongestWait);
  schedule();
}

void BusRejoinSchedule::joined() {
  if (mTimer) mTimer->invalidate();
  mTimer.reset();
  mWait = kFirstWait;
}

void BusRejoinSchedule::schedule() {
  if (mTimer) mTimer->invalidate();
  mTimer = mRunLoop.scheduledTimer(mWait, false, TimerMode::Common, [this](Timer&) {
    // The try may report failure at once, which schedules the next timer.
    mTimer.reset();
    if (mAttempt) mAttempt();
  });
}

}  // namespace platform
