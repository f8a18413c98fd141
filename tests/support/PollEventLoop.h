#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace platform::test {

// Runs the Qt event loop until the condition holds or the limit passes; true when it held. It
// waits on events rather than spinning, with a short timer to wake the loop now and then for
// conditions no Qt event announces, such as a file another process writes. Header-only, so that
// every test binary can use it without a library of its own.
template <typename Condition>
bool pollEventLoop(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const QDeadlineTimer deadline(limit);
  QTimer tick;
  tick.start(10);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace platform::test
