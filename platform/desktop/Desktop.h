#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/DesktopPanel.h"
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

  // The desktop's own light or dark choice, asked where no portal states one: true for dark.
  virtual bool prefersDarkColors() { return false; }
  // Menus and dialogs are drawn in this scheme from now on, as far as the desktop lets them;
  // returns the scheme they show, in which the strip is then drawn.
  virtual bool applyColorScheme(bool dark) { return dark; }
  // changed runs whenever the desktop's own choice may have changed.
  virtual void watchColorScheme(std::function<void()> changed) { (void)changed; }
};

}  // namespace platform
