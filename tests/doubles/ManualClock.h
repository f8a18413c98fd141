#pragma once

#include "platform/foundation/Clock.h"

namespace platform {

class RunLoop;

// A clock that moves only when told to. advance() walks the run loop through every timer that
// falls due on the way, at that timer's own fire date, so tests see the same firings as a real
// run without waiting.
class ManualClock : public Clock {
 public:
  double now() const override { return mNow; }
  void set(double seconds) { mNow = seconds; }
  void advance(double seconds, RunLoop& runLoop);

 private:
  double mNow = 0;
};

}  // namespace platform
