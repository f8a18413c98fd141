#include "platform/desktop/x11/MenuPresenter.h"

#include <QAction>
#include <QGuiApplication>

#include "platform/desktop/panel/OpenMenuScope.h"
#include "platform/desktop/x11/QtMenuMirror.h"
#include "platform/desktop/x11/XWaylandPopupGuard.h"

namespace platform {

void MenuPresenter::popUp(Menu& menu, QPoint globalPosition, bool above,
                          const std::vector<QRect>& strips) {
  if (mShowing) return;

  menu.willOpen();
  // Fitted to the screen it opens on.
  QtMenuMirror mirror(menu, QGuiApplication::screenAt(globalPosition), &mTitles);
  QtMenuMirror::Choice choice;
  {
    OpenMenuScope scope(
        mRunLoop, menu, [&mirror] { mirror.sync(); }, mShowing);
    XWaylandPopupGuard guard(mirror.qmenu(), strips);
    // Measured once the mirror holds the validated items.
    const QPoint corner =
        above ? globalPosition - QPoint(0, mirror.qmenu().sizeHint().height()) : globalPosition;
    choice = mirror.choiceFor(mirror.qmenu().exec(corner));
  }
  menu.didClose();

  if (choice.menu) choice.menu->performAction(*choice.item);
}

}  // namespace platform
