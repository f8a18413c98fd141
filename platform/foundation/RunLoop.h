#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace platform {

// The mode the loop currently runs in: default, or event tracking while a menu is open.
enum class RunLoopMode { Default, EventTracking };

// The main thread's scheduler of timers. It owns no thread: a driver (the desktop's event loop,
// or a test through ManualClock) calls runDueTimers() when nextFireDate() has come. The loop keeps
// a registered timer alive until it is invalidated or, for a one-shot timer, has fired.
class RunLoop {
 public:
  explicit RunLoop(const Clock& clock) : mClock(clock) {}
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  double now() const { return mClock.now(); }

  // Registers a timer whose first firing is at fireDate.
  std::shared_ptr<Timer> addTimer(double fireDate, double interval, bool repeats, TimerMode mode,
                                  Timer::Action action);
  // Registers a timer whose first firing is one interval from now.
  std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, TimerMode mode,
                                        Timer::Action action);

  RunLoopMode currentMode() const { return mMode; }
  void setCurrentMode(RunLoopMode mode);

  // Fires, in fire-date order, every valid timer that is due now and active in the current mode.
  void runDueTimers();
  // The earliest fire date among valid timers active in the current mode.
  std::optional<double> nextFireDate() const;

  // Told whenever the schedule may have changed, so a driver can re-arm its wake-up.
  void setScheduleChangedHandler(std::function<void()> handler) {
    mScheduleChanged = std::move(handler);
  }

 private:
  friend class Timer;
  bool isActive(const Timer& timer) const;
  void scheduleChanged();
  void dropInvalidTimers();

  const Clock& mClock;
  RunLoopMode mMode = RunLoopMode::Default;
  std::vector<std::shared_ptr<Timer>> mTimers;
  std::vector<std::shared_ptr<Timer>> mDue;  // storage for runDueTimers' snapshot
  std::function<void()> mScheduleChanged;
};

}  // namespace platform
