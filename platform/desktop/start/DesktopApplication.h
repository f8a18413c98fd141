#pragma once

#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/interface/InterfaceFile.h"

namespace platform {

// The program's start: picks the desktop (Wayland or X11) and installs it, makes the services
// (run loop, preferences, bundle, status bar on the desktop's panel, notification centres, the
// player bridge), loads the interface over them, runs the event loop until the program
// terminates or gets SIGTERM, SIGINT or SIGHUP, and destroys the interface before the services
// it uses.
class DesktopApplication {
 public:
  using InterfaceLoader = std::function<std::unique_ptr<InterfaceFile>(Platform&)>;

  // The process's exit code; 1 when there is no desktop to run on.
  static int applicationMain(int argc, char** argv, InterfaceLoader loadInterface);

 private:
  static int run(int argc, char** argv, const InterfaceLoader& loadInterface);
};

}  // namespace platform
