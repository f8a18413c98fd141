/*
 * Construction sets the flag, the change handler and the mode; destruction undoes them in reverse
 * order.
 */
#include "platform/desktop/common/OpenMenuScope.h"

#include <utility>

namespace platform {

OpenMenuScope::OpenMenuScope(RunLoop& runLoop, Menu& menu, std::function<void()> sync,
                             bool& showing)
    : mRunLoop(runLoop), mMenu(menu), mShowing(showing), mPreviousMode(runLoop.currentMode()) {
  mShowing = true;
  mMenu.setChangeHandler(std::move(sync));
  mRunLoop.setCurrentMode(RunLoopMode::EventTracking);
}

OpenMenuScope::~OpenMenuScope() {
  // The mode saved at construction, which is EventTracking again if scopes nest.
  mRunLoop.setCurrentMode(mPreviousMode);
  mMenu.setChangeHandler(nullptr);
  mShowing = false;
}

}  // namespace platform
