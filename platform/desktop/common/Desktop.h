#pragma once

#include <memory>

#include "platform/desktop/common/DesktopPanel.h"
#include "platform/interface/AlertPanel.h"

namespace platform {

class RunLoop;
class StatusBar;

// One desktop the program can show its strip on: how Qt is started for it, and the panel and the
// alerts it puts on screen. The program's start picks one and reaches it only through this.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Before the Qt application is made: reaches the display and picks Qt's platform. False, having
  // said why on stderr, when the display cannot be reached.
  virtual bool connect() = 0;
  // Once the Qt application exists.
  virtual void applicationStarted() {}

  virtual std::unique_ptr<DesktopPanel> makePanel(StatusBar& bar, RunLoop& runLoop) = 0;
  virtual std::unique_ptr<AlertPanel> makeAlertPanel() = 0;
};

}  // namespace platform
