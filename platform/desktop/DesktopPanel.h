#pragma once

#include "platform/interface/StatusBarHost.h"

namespace platform {

// The strip that shows the status bar on one desktop. It hosts the bar from construction to
// destruction and goes on screen once the interface has been loaded over it.
class DesktopPanel : public StatusBarHost {
 public:
  virtual void showOnScreen() = 0;
};

}  // namespace platform
