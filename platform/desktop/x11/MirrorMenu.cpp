#include "platform/desktop/x11/MirrorMenu.h"

#include <QAction>
#include <QStyleOptionMenuItem>
#include <QVariant>

namespace platform {

void MirrorMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  if (!action || !action->property(kInformational).toBool()) return;
  // A disabled action is drawn from the disabled colour group; this one reads as normal text.
  option->state |= QStyle::State_Enabled;
  option->state &= ~QStyle::State_Selected;
  option->palette.setCurrentColorGroup(isActiveWindow() ? QPalette::Active : QPalette::Inactive);
}

}  // namespace platform
