#pragma once

#include <QRect>
#include <QWidget>

namespace platform {

// Marks a top-level window as the desktop's panel for the window manager: a dock window on all
// desktops that reserves a strip at the top of the screen (its strut). Does nothing when the
// program does not run on X11.
class X11PanelHints {
 public:
  // Before the window is first mapped: the window type, and sticky on every desktop.
  static void markAsDock(QWidget& window);
  // Reserves the strip the window covers; geometry is in device pixels of the root window.
  static void reserveStrut(QWidget& window, const QRect& geometry);
};

}  // namespace platform
