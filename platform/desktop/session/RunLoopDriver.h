#pragma once

#include <QTimer>

#include "platform/foundation/RunLoop.h"

namespace platform {

// Runs the run loop's timers from Qt's event loop, nested loops included. One single-shot
// timer is armed for the earliest fire date and nothing else wakes the process, so an idle
// program sleeps. Detaches itself from the run loop when destroyed.
class RunLoopDriver {
 public:
  explicit RunLoopDriver(RunLoop& runLoop);
  ~RunLoopDriver();
  RunLoopDriver(const RunLoopDriver&) = delete;
  RunLoopDriver& operator=(const RunLoopDriver&) = delete;

  // Whether a wake-up is pending, and the wait it was armed with in milliseconds (-1 when none).
  bool isArmed() const { return mWakeUp.isActive(); }
  int armedWaitMilliseconds() const { return mWakeUp.isActive() ? mWakeUp.interval() : -1; }

 private:
  void arm();
  void wakeUp();

  RunLoop& mRunLoop;
  QTimer mWakeUp;
};

}  // namespace platform
