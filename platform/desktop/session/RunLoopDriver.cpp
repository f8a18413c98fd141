#include "platform/desktop/session/RunLoopDriver.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// QTimer counts in int milliseconds; a far-off date is reached by waking once a day and
// re-arming, which costs nothing.
constexpr double kLongestWaitMs = 24.0 * 60 * 60 * 1000;
}  // namespace

RunLoopDriver::RunLoopDriver(RunLoop& runLoop) : mRunLoop(runLoop) {
  mWakeUp.setSingleShot(true);
  mWakeUp.setTimerType(Qt::PreciseTimer);
  QObject::connect(&mWakeUp, &QTimer::timeout, [this] { wakeUp(); });
  mRunLoop.setScheduleChangedHandler([this] { arm(); });
  arm();
}

RunLoopDriver::~RunLoopDriver() {
  mRunLoop.setScheduleChangedHandler(nullptr);
}

void RunLoopDriver::arm() {
  const std::optional<double> next = mRunLoop.nextFireDate();
  if (!next) {
    mWakeUp.stop();
    return;
  }
  // Rounded up: waking a fraction early would find nothing due and spin on zero-length waits.
  const double waitMs = std::ceil((*next - mRunLoop.now()) * 1000.0);
  mWakeUp.start(static_cast<int>(std::clamp(waitMs, 0.0, kLongestWaitMs)));
}

void RunLoopDriver::wakeUp() {
  mRunLoop.runDueTimers();
  arm();
}

}  // namespace platform
