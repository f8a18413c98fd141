/*
 * Pumps the Qt event loop for a test; the condition is tried before the deadline, so one that
 * already holds succeeds without handling any events.
 */
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace platform::test {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  QTimer tick;
  // WaitForMoreEvents can block while nothing arrives, so without these ticks the deadline might
  // not be looked at.
  tick.start(10);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace platform::test
