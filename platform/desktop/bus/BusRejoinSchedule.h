#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace platform {

// When to try the session bus again after it went away: the first try half a second after the
// loss, each later one twice as long after the one before, thirty seconds apart at most, until
// one joins. Between tries only one timer of the run loop waits, in the common modes, so an open
// menu does not hold the bus back and nothing else runs.
class BusRejoinSchedule {
 public:
  static constexpr double kFirstWait = 0.5;
  static constexpr double kLongestWait = 30.0;

  BusRejoinSchedule(RunLoop& runLoop, std::function<void()> attempt);
  ~BusRejoinSchedule();
  BusRejoinSchedule(const BusRejoinSchedule&) = delete;
  BusRejoinSchedule& operator=(const BusRejoinSchedule&) = delete;

  // The bus went away: the first try comes after the shortest wait.
  void lost();
  // The last try found no bus: the next comes after a wait twice as long.
  void failed();
  // A try joined: nothing more is tried until the next loss.
  void joined();

  bool isWaiting() const { return mTimer != nullptr; }
  // The wait before the next try, once one is scheduled.
  double nextWait() const { return mWait; }

 private:
  void schedule();

  RunLoop& mRunLoop;
  std::function<void()> mAttempt;
  std::shared_ptr<Timer> mTimer;
  double mWait = kFirstWait;
};

}  // namespace platform
