/*
 * Hands MenuPopUp::show two steps, one that builds a Qt mirror of the model menu and one that runs
 * it and turns the picked action back into a choice.
 */
#include "platform/desktop/x11/MenuPresenter.h"

#include <QAction>
#include <QGuiApplication>

#include "platform/desktop/panel/MenuPopUp.h"
#include "platform/desktop/x11/QtMenuMirror.h"
#include "platform/desktop/x11/XWaylandPopupGuard.h"

namespace platform {

void MenuPresenter::popUp(Menu& menu, QPoint globalPosition, bool above,
                          const std::vector<QRect>& strips) {
  MenuPopUp::show(
      mRunLoop, menu, mShowing,
      // Fitted to the screen it opens on.
      [&] { return QtMenuMirror(menu, QGuiApplication::screenAt(globalPosition), &mTitles); },
      [&](QtMenuMirror& mirror) {
        XWaylandPopupGuard guard(mirror.qmenu(), strips);
        // Measured once the mirror holds the validated items.
        const QPoint corner =
            above ? globalPosition - QPoint(0, mirror.qmenu().sizeHint().height()) : globalPosition;
        // exec returns once the pop-up has closed, so guard spans its whole opening. With above, y
        // 1000 and a 120-high menu give a corner at y 880.
        return mirror.choiceFor(mirror.qmenu().exec(corner));
      });
}

}  // namespace platform
