#pragma once

#include <optional>

#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/desktop/x11/DockArea.h"
#include "platform/interface/StatusBarPlacement.h"

namespace platform {

// One strip window's place on its screen: sized and moved to where a DockArea puts it, its strut
// set when that changed, and mapped; or unmapped with its strut taken away. The strips of one
// bar share one DockArea, which keeps what the work area said for all of them.
class StripDock {
 public:
  // The strip's thickness in points.
  explicit StripDock(int thickness) : mThickness(thickness) {}

  void place(QWidget& window, QScreen& screen, StatusBarEdge edge, DockArea& area,
             const DockArea::Desktop& desktop, bool ownStrutCounted);
  void release(QWidget& window);

  bool reserves() const { return mReserved.has_value(); }
  // Where the strip was put, in points on screen; empty while released.
  QRect frame() const { return mFrame; }
  // The same in device pixels of the whole desktop.
  QRect pixels() const { return mPixels; }

  // The device pixels of frame, a rectangle in points on screen. Qt keeps each screen's origin
  // where it stands on the desktop and scales only what lies beyond it.
  static QRect devicePixels(const QRect& frame, const QScreen& screen);
  // The desktop as far as Qt knows it, where no X server says more: the screens alone.
  static DockArea::Desktop screensOnly();

 private:
  int mThickness;
  std::optional<DockArea::Placement> mReserved;  // the strut as the server has it
  QRect mFrame;
  QRect mPixels;
};

}  // namespace platform
