/*
 * Sets up a frameless dock window for one screen and leaves painting, presses and the wheel to the
 * PanelWindow.
 */
#include "platform/desktop/x11/ScreenStrip.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/desktop/x11/PanelWindow.h"
#include "platform/desktop/x11/X11PanelHints.h"

namespace platform {

// The panel is held by reference and must outlive the strip; target() turns null once the screen
// is gone.
ScreenStrip::ScreenStrip(PanelWindow& panel, QScreen& screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnTopHint),
      mPanel(panel),
      mTarget(&screen),
      mDock(static_cast<int>(StatusBar::kThickness)) {
  setWindowTitle(QStringLiteral("Lyrabar"));
  setAttribute(Qt::WA_X11NetWmWindowTypeDock);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt no longer clears the background first, so paintStrip() has to cover the whole rectangle it
  // is given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setScreen(&screen);
  X11PanelHints::markAsDock(*this);
}

void ScreenStrip::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  mPanel.paintStrip(painter, event->rect(), width());
}

void ScreenStrip::mousePressEvent(QMouseEvent* event) {
  mPanel.pressOn(this, *event);
}

void ScreenStrip::wheelEvent(QWheelEvent* event) {
  mPanel.wheelOn(width(), *event);
}

}  // namespace platform
