#pragma once

#include <vector>

#include <QPoint>
#include <QRect>

#include "platform/desktop/panel/ElidedTitleCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/interface/Menu.h"

namespace platform {

// Shows a model menu as a pop-up and returns once it has closed. While it is open the run loop
// runs in event-tracking mode, so only common-mode timers fire, and the pop-up follows changes
// to the model. The chosen item is performed after the menu has closed and its delegate has
// been told, as desktop menus do. A request made while a menu is open is ignored. The titles'
// fitted forms are kept from one opening to the next. Under XWayland an XWaylandPopupGuard lets
// the pop-up have the keyboard and close on a click beside it.
class MenuPresenter {
 public:
  explicit MenuPresenter(RunLoop& runLoop) : mRunLoop(runLoop) {}

  // globalPosition is where the menu's top-left corner goes, in screen coordinates; above, where
  // its bottom-left corner goes. strips are where the panel lies on each screen it shows on, in
  // screen coordinates; none for a menu that hangs from no panel.
  void popUp(Menu& menu, QPoint globalPosition, bool above = false,
             const std::vector<QRect>& strips = {});
  bool isShowing() const { return mShowing; }

 private:
  RunLoop& mRunLoop;
  ElidedTitleCache mTitles;
  bool mShowing = false;
};

}  // namespace platform
