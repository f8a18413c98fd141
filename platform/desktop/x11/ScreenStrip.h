#pragma once

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "platform/desktop/x11/StripDock.h"

namespace platform {

class PanelWindow;

// The strip on a screen other than the primary one, while the bar shows on every screen: a dock
// window like the panel's own that shows the panel's item pictures, drawn once by the panel, and
// hands presses and the wheel back to the panel, which knows the items.
class ScreenStrip : public QWidget {
 public:
  ScreenStrip(PanelWindow& panel, QScreen& screen);

  QScreen* target() const { return mTarget; }
  StripDock& dock() { return mDock; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  PanelWindow& mPanel;
  QPointer<QScreen> mTarget;
  StripDock mDock;
};

}  // namespace platform
