#pragma once

#include <QApplication>

namespace platform {

// The Qt application, with one place that stops exceptions: none may unwind through Qt's event
// loop, so an event handler that throws is logged and its event dropped.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
