#pragma once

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

  void invalidate() { mValid = false; }
  bool isValid() const { return mValid; }
  double fireDate() const { return mFireDate; }
  double interval() const { return mInterval; }
  bool repeats() const { return mRepeats; }
  TimerMode mode() const { return mMode; }

 private:
  friend class RunLoop;
  void fire(double now);

  double mFireDate;
  double mInterval;
  bool mRepeats;
  TimerMode mMode;
  Action mAction;
  bool mValid = true;
};

}  // namespace platform
