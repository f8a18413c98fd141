#pragma once

#include <QWidget>

#include "platform/desktop/x11/DockArea.h"

namespace platform {

// Marks a top-level window as the desktop's panel for the window manager: a dock window on all
// desktops that reserves a strip at an edge of the screen (its strut). Does nothing when the
// program does not run on X11.
class X11PanelHints {
 public:
  // Before the window is first mapped: the window type, and sticky on every desktop.
  static void markAsDock(QWidget& window);
  // Reserves what strut says, in device pixels of the root window.
  static void reserveStrut(QWidget& window, const PartialStrut& strut);
  // Reserves nothing any more.
  static void releaseStrut(QWidget& window);
};

}  // namespace platform
