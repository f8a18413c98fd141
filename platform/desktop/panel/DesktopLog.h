#pragma once

#include <QLoggingCategory>

namespace platform {

// The desktop layer's log, "lyrabar.desktop": the slower ways it took to show the strip where
// the faster were not to be had, each said once a run. Off by default, since the strip shows
// either way; QT_LOGGING_RULES="lyrabar.desktop=true" turns it on.
class DesktopLog {
 public:
  enum class Fallback {
    DrawnByGtk,      // no subsurfaces or shared memory offered: GTK draws the items
    NoSharedMemory,  // an item's buffer could not be made: its steps are not shown
    StepDropped,     // every buffer of an item still read by the compositor
    PaintFailed,     // an item's picture could not be painted
  };

  static const QLoggingCategory& category();
  // Says why fallback was taken, the first time it is while the log is on.
  static void tookFallback(Fallback fallback, const QString& why);
};

}  // namespace platform
