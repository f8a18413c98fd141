#pragma once

#include <QEvent>
#include <QObject>

namespace platform::test {

// Counts the paint events and update requests a widget gets: a redraw that bypasses Qt's paint
// path leaves the count where it was. Header-only, like the event-loop poll.
class PaintEventCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) ++count;
    return false;
  }
};

}  // namespace platform::test
