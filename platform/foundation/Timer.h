#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class RunLoop;

// The run-loop modes a timer may be registered in: the default mode alone, or the common modes
// (default and event tracking).
enum class TimerMode { Default, Common };

// A one-shot or repeating timer registered on a run loop. It fires only while the loop runs in
// one of its modes; invalidate() stops it for good. A repeating timer that fell behind fires once
// and is rescheduled on its own period, never in a burst.
class Timer {
 public:
  using Action = std::function<void(Timer&)>;

  Timer(double fireDate, double interval, bool repeats, TimerMode mode, Action action);

  // Stops the timer for good and tells its loop, so a driver can re-arm its wake-up.
  void invalidate();
  bool isValid() const { return mValid; }
  double fireDate() const { return mFireDate; }
  double interval() const { return mInterval; }
  bool repeats() const { return mRepeats; }
  TimerMode mode() const { return mMode; }

 private:
  friend class RunLoop;
  // Fire dates closer than this to now count as due, so sums of a period land on their mark.
  static constexpr double kTolerance = 1e-9;

  bool isDue(double now) const { return mFireDate <= now + kTolerance; }
  void fire(double now);
  void reschedule(double now);

  double mFireDate;
  double mInterval;
  bool mRepeats;
  TimerMode mMode;
  Action mAction;
  bool mValid = true;
  bool mFiring = false;
  // Fire dates are counted from the first one rather than summed, so they do not drift.
  double mStartDate;
  std::int64_t mPeriods = 0;
  RunLoop* mLoop = nullptr;
};

}  // namespace platform
