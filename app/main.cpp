/*
 * Starts the desktop application, handing it a factory that builds the main interface on the
 * platform it receives.
 */
#include <memory>

#include "app/MainInterface.h"
#include "platform/desktop/start/DesktopApplication.h"

int main(int argc, char** argv) {
  return platform::DesktopApplication::applicationMain(
      argc, argv, [](platform::Platform& platform) -> std::unique_ptr<platform::InterfaceFile> {
        return std::make_unique<MainInterface>(platform);
      });
}
