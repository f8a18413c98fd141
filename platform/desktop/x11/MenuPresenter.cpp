#include "platform/desktop/x11/MenuPresenter.h"

#include <QAction>
#include <QGuiApplication>

#include "platform/desktop/x11/MenuMirror.h"

namespace platform {

namespace {

// Puts the run loop and the menu back as they were, however the pop-up ends.
class OpenMenuScope {
 public:
  OpenMenuScope(RunLoop& runLoop, Menu& menu, MenuMirror& mirror, bool& showing)
      : mRunLoop(runLoop), mMenu(menu), mShowing(showing), mPreviousMode(runLoop.currentMode()) {
    mShowing = true;
    mMenu.setChangeHandler([&mirror] { mirror.sync(); });
    mRunLoop.setCurrentMode(RunLoopMode::EventTracking);
  }
  ~OpenMenuScope() {
    mRunLoop.setCurrentMode(mPreviousMode);
    mMenu.setChangeHandler(nullptr);
    mShowing = false;
  }
  OpenMenuScope(const OpenMenuScope&) = delete;
  OpenMenuScope& operator=(const OpenMenuScope&) = delete;

 private:
  RunLoop& mRunLoop;
  Menu& mMenu;
  bool& mShowing;
  RunLoopMode mPreviousMode;
};

}  // namespace

void MenuPresenter::popUp(Menu& menu, QPoint globalPosition) {
  if (mShowing) return;

  menu.willOpen();
  // Fitted to the screen it opens on.
  MenuMirror mirror(menu, QGuiApplication::screenAt(globalPosition));
  MenuMirror::Choice choice;
  {
    OpenMenuScope scope(mRunLoop, menu, mirror, mShowing);
    choice = mirror.choiceFor(mirror.qmenu().exec(globalPosition));
  }
  menu.didClose();

  if (choice.menu) choice.menu->performAction(*choice.item);
}

}  // namespace platform
