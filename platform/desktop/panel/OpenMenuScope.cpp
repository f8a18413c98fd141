/*
 * Passes model changes to the toolkit's sync while the scope lives, with a one-shot timer holding
 * back further calls until it fires.
 */
#include "platform/desktop/panel/OpenMenuScope.h"

#include <utility>

namespace platform {

OpenMenuScope::OpenMenuScope(RunLoop& runLoop, Menu& menu, std::function<void()> sync,
                             bool& showing)
    : mRunLoop(runLoop),
      mMenu(menu),
      mSync(std::move(sync)),
      mShowing(showing),
      mPreviousMode(runLoop.currentMode()) {
  mShowing = true;
  mMenu.setChangeHandler([this] { changed(); });
  mRunLoop.setCurrentMode(RunLoopMode::EventTracking);
}

OpenMenuScope::~OpenMenuScope() {
  // The timer's callback uses this object, so it must not outlive it.
  if (mFrame) mFrame->invalidate();
  mRunLoop.setCurrentMode(mPreviousMode);
  mMenu.setChangeHandler(nullptr);
  mShowing = false;
}

void OpenMenuScope::changed() {
  if (mFrame) {
    mChangeWaits = true;
    return;
  }
  mFrame = mRunLoop.scheduledTimer(kFrame, false, TimerMode::Common, [this](Timer&) {
    mFrame.reset();
    if (std::exchange(mChangeWaits, false)) changed();
  });
  // The timer is already set, so a change made during sync waits instead of recursing.
  if (mSync) mSync();
}

}  // namespace platform
