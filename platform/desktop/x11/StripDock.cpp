#include "platform/desktop/x11/StripDock.h"

#include <cmath>

#include <QGuiApplication>

#include "platform/desktop/x11/X11PanelHints.h"

namespace platform {

namespace {

// The rectangle in points on screen that holds pixels, a rectangle in device pixels.
QRect points(const QRect& pixels, const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const QPoint origin = screen.geometry().topLeft();
  const auto scaled = [ratio](int length) { return int(std::lround(length / ratio)); };
  return QRect(
      origin + QPoint(scaled(pixels.left() - origin.x()), scaled(pixels.top() - origin.y())),
      QSize(scaled(pixels.width()), scaled(pixels.height())));
}

}  // namespace

QRect StripDock::devicePixels(const QRect& frame, const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const QPoint origin = screen.geometry().topLeft();
  const auto scaled = [ratio](int length) { return int(std::lround(length * ratio)); };
  return QRect(origin + QPoint(scaled(frame.left() - origin.x()), scaled(frame.top() - origin.y())),
               QSize(scaled(frame.width()), scaled(frame.height())));
}

DockArea::Desktop StripDock::screensOnly() {
  QRect root;
  for (QScreen* screen : QGuiApplication::screens()) {
    root |= devicePixels(screen->geometry(), *screen);
  }
  return DockArea::Desktop{QSize(root.right() + 1, root.bottom() + 1), {}, std::nullopt};
}

void StripDock::place(QWidget& window, QScreen& screen, StatusBarEdge edge, DockArea& area,
                      const DockArea::Desktop& desktop, bool ownStrutCounted) {
  // Set first, so that the window takes on the screen's device pixel ratio before it is sized.
  if (window.screen() != &screen) window.setScreen(&screen);
  // Struts count device pixels.
  const QRect screenPixels = devicePixels(screen.geometry(), screen);
  const int thickness = int(std::lround(mThickness * screen.devicePixelRatio()));
  const DockArea::Placement placed =
      area.place(screenPixels, edge, thickness, desktop, ownStrutCounted);
  const QRect frame = points(placed.frame, screen);
  window.setFixedSize(frame.width(), mThickness);
  window.move(frame.topLeft());
  mFrame = QRect(frame.topLeft(), window.size());
  mPixels = placed.frame;
  // Set only when it changes: each change has the window manager publish a new work area.
  if (placed != mReserved) X11PanelHints::reserveStrut(window, placed.strut);
  mReserved = placed;
  if (!window.isVisible()) window.show();
}

void StripDock::release(QWidget& window) {
  // Unmapped, the window's strut no longer counts; it is taken away all the same, for window
  // managers that keep it.
  if (mReserved) X11PanelHints::releaseStrut(window);
  mReserved.reset();
  mFrame = QRect();
  mPixels = QRect();
  window.hide();
}

}  // namespace platform
