#pragma once

#include <memory>

#include "app/LyrabarAppDelegate.h"
#include "platform/InterfaceFile.h"
#include "platform/Menu.h"
#include "platform/MenuTarget.h"
#include "platform/Platform.h"

// The program's interface: the status menu with its lines and commands, and the controller,
// connected to each other. It owns the menu and its items; the controller only uses them.
class MainInterface : public platform::InterfaceFile, public platform::MenuTarget {
 public:
  explicit MainInterface(platform::Platform& platform);

  void awakeFromNib() override;
  void applicationDidFinishLaunching() override;

  // The one command the interface handles itself: ending the program.
  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

  const std::shared_ptr<platform::Menu>& menu() const { return mMenu; }
  LyrabarAppDelegate& delegate() { return *mDelegate; }

 private:
  platform::Platform& mPlatform;
  std::shared_ptr<platform::Menu> mMenu;
  // Declared last so it goes first, while the menu it uses still exists.
  std::unique_ptr<LyrabarAppDelegate> mDelegate;
};
