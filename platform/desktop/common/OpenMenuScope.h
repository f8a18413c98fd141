#pragma once

#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/interface/Menu.h"

namespace platform {

// The time a pop-up menu is on screen, on any desktop: the run loop tracks events, so only
// common-mode timers fire, and changes to the model reach the pop-up through sync. Puts the run
// loop and the menu back as they were, however the pop-up ends.
class OpenMenuScope {
 public:
  OpenMenuScope(RunLoop& runLoop, Menu& menu, std::function<void()> sync, bool& showing);
  ~OpenMenuScope();
  OpenMenuScope(const OpenMenuScope&) = delete;
  OpenMenuScope& operator=(const OpenMenuScope&) = delete;

 private:
  RunLoop& mRunLoop;
  Menu& mMenu;
  bool& mShowing;
  RunLoopMode mPreviousMode;
};

}  // namespace platform
