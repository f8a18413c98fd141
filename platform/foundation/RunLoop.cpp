#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace platform {

RunLoop::~RunLoop() {
  for (const auto& timer : mTimers) timer->mLoop = nullptr;
}

std::shared_ptr<Timer> RunLoop::addTimer(double fireDate, double interval, bool repeats,
                                         TimerMode mode, Timer::Action action) {
  dropInvalidTimers();
  auto timer = std::make_shared<Timer>(fireDate, interval, repeats, mode, std::move(action));
  timer->mLoop = this;
  mTimers.push_back(timer);
  scheduleChanged();
  return timer;
}

std::shared_ptr<Timer> RunLoop::scheduledTimer(double interval, bool repeats, TimerMode mode,
                                               Timer::Action action) {
  return addTimer(now() + interval, interval, repeats, mode, std::move(action));
}

void RunLoop::setCurrentMode(RunLoopMode mode) {
  if (mode == mMode) return;
  mMode = mode;
  dropInvalidTimers();
  scheduleChanged();
}

void RunLoop::runDueTimers() {
  dropInvalidTimers();
  const double time = now();
  // Fire from a snapshot: actions may add, invalidate or release timers while we go. Timers
  // added meanwhile wait for the next pass, so an action cannot keep this one going for ever.
  // The snapshot's storage is kept for the next pass, so a step allocates nothing; a pass run
  // from inside an action starts with storage of its own.
  std::vector<std::shared_ptr<Timer>> due = std::move(mDue);
  due.clear();
  for (const auto& timer : mTimers) {
    if (timer->isValid() && !timer->mFiring && isActive(*timer) && timer->isDue(time)) {
      due.push_back(timer);
    }
  }
  // In fire-date order, earlier registration first among equals; by insertion, since a stable
  // sort takes a buffer from the heap.
  for (std::size_t i = 1; i < due.size(); ++i) {
    for (std::size_t j = i; j > 0 && due[j]->fireDate() < due[j - 1]->fireDate(); --j) {
      std::swap(due[j], due[j - 1]);
    }
  }
  for (const auto& timer : due) {
    // An earlier action may have stopped it or switched the mode.
    if (timer->isValid() && !timer->mFiring && isActive(*timer)) timer->fire(time);
  }
  const bool fired = !due.empty();
  due.clear();
  mDue = std::move(due);
  if (!fired) return;
  dropInvalidTimers();
  scheduleChanged();
}

std::optional<double> RunLoop::nextFireDate() const {
  std::optional<double> earliest;
  for (const auto& timer : mTimers) {
    if (!timer->isValid() || timer->mFiring || !isActive(*timer)) continue;
    if (!earliest || timer->fireDate() < *earliest) earliest = timer->fireDate();
  }
  return earliest;
}

bool RunLoop::isActive(const Timer& timer) const {
  return mMode == RunLoopMode::Default || timer.mode() == TimerMode::Common;
}

void RunLoop::scheduleChanged() {
  if (mScheduleChanged) mScheduleChanged();
}

void RunLoop::dropInvalidTimers() {
  // Detach first: the loop may hold the last reference, and a dropped timer must not call back.
  for (const auto& timer : mTimers) {
    if (!timer->isValid()) timer->mLoop = nullptr;
  }
  std::erase_if(mTimers, [](const auto& timer) { return !timer->isValid(); });
}

}  // namespace platform
