#pragma once

#include <functional>

#include <QWidget>

namespace platform {

// A top-level window with nothing on it, for what must lie on screen unseen under XWayland: it
// is painted clear, since XWayland hands the compositor a surface to click on only once the
// window has content, and it calls pressed, if given, when a button is pressed on it.
class ClearWindow : public QWidget {
 public:
  explicit ClearWindow(Qt::WindowFlags flags, std::function<void()> pressed = {});

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> mPressed;
};

}  // namespace platform
