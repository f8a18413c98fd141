#include "platform/desktop/x11/MenuPresenter.h"

#include <QAction>
#include <QGuiApplication>

#include "platform/desktop/common/OpenMenuScope.h"
#include "platform/desktop/x11/MenuMirror.h"

namespace platform {

void MenuPresenter::popUp(Menu& menu, QPoint globalPosition) {
  if (mShowing) return;

  menu.willOpen();
  // Fitted to the screen it opens on.
  MenuMirror mirror(menu, QGuiApplication::screenAt(globalPosition), &mTitles);
  MenuMirror::Choice choice;
  {
    OpenMenuScope scope(
        mRunLoop, menu, [&mirror] { mirror.sync(); }, mShowing);
    choice = mirror.choiceFor(mirror.qmenu().exec(globalPosition));
  }
  menu.didClose();

  if (choice.menu) choice.menu->performAction(*choice.item);
}

}  // namespace platform
