#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/interface/Menu.h"

namespace platform {

// The time a pop-up menu is on screen, on any desktop: the run loop tracks events, so only
// common-mode timers fire, and changes to the model reach the pop-up through sync, at most once
// a frame: the first at once, the rest folded into one at the frame's end. Puts the run loop and
// the menu back as they were, however the pop-up ends.
class OpenMenuScope {
 public:
  static constexpr double kFrame = 1.0 / 60;

  OpenMenuScope(RunLoop& runLoop, Menu& menu, std::function<void()> sync, bool& showing);
  ~OpenMenuScope();
  OpenMenuScope(const OpenMenuScope&) = delete;
  OpenMenuScope& operator=(const OpenMenuScope&) = delete;

 private:
  void changed();

  RunLoop& mRunLoop;
  Menu& mMenu;
  std::function<void()> mSync;
  bool& mShowing;
  RunLoopMode mPreviousMode;
  // Runs for a frame after each sync; changes meanwhile wait for its end.
  std::shared_ptr<Timer> mFrame;
  bool mChangeWaits = false;
};

}  // namespace platform
