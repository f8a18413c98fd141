#pragma once

#include <QRect>

#include "platform/desktop/panel/ElidedTitleCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/interface/Menu.h"
#include "platform/interface/StatusBarPlacement.h"

typedef struct _GtkWidget GtkWidget;

namespace platform {

// Shows a model menu as a GTK pop-up and returns once it has closed, running the event loop
// nested meanwhile. While it is open the run loop runs in event-tracking mode, so only
// common-mode timers fire, and the pop-up follows changes to the model. The chosen item is
// performed after the menu has closed and its delegate has been told. A request made while a
// menu is open is ignored. The titles' fitted forms are kept from one opening to the next.
class GtkMenuPresenter {
 public:
  explicit GtkMenuPresenter(RunLoop& runLoop) : mRunLoop(runLoop) {}

  // The menu opens at item, a rectangle in the coordinates of parent's window: below it on a
  // strip at the top edge, above it on one at the bottom. The event that asked for it, if GTK
  // is handling one, gives the pop-up its grab.
  void popUp(Menu& menu, GtkWidget* parent, const QRect& item,
             StatusBarEdge edge = StatusBarEdge::Top);
  bool isShowing() const { return mShowing; }

 private:
  RunLoop& mRunLoop;
  ElidedTitleCache mTitles;
  bool mShowing = false;
};

}  // namespace platform
