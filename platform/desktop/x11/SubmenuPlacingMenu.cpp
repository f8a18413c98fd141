#include "platform/desktop/x11/SubmenuPlacingMenu.h"

#include <QAction>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QVariant>
#include <algorithm>

namespace platform {

void SubmenuPlacingMenu::initStyleOption(QStyleOptionMenuItem* option,
                                         const QAction* action) const {
  QMenu::initStyleOption(option, action);
  if (!action || !action->property(kInformational).toBool()) return;
  // A disabled action is drawn from the disabled colour group; this one reads as normal text.
  option->state |= QStyle::State_Enabled;
  option->state &= ~QStyle::State_Selected;
  option->palette.setCurrentColorGroup(isActiveWindow() ? QPalette::Active : QPalette::Inactive);
}

int SubmenuPlacingMenu::besideParent(int width, const QRect& parent, const QRect& screen,
                                     bool leftwards) {
  const int right = parent.right() + 1;
  const int left = parent.left() - width;
  const bool fitsRight = right + width <= screen.right() + 1;
  const bool fitsLeft = left >= screen.left();
  if (leftwards ? fitsLeft : !fitsRight && fitsLeft) return left;
  if (fitsRight) return right;
  // Room on neither side: on the roomier one, kept on screen.
  const int roomRight = screen.right() + 1 - right;
  const int roomLeft = parent.left() - screen.left();
  return roomLeft > roomRight ? screen.left() : std::max(screen.left(), screen.right() + 1 - width);
}

void SubmenuPlacingMenu::showEvent(QShowEvent* event) {
  QMenu::showEvent(event);
  if (!mParentMenu || !mParentMenu->isVisible()) return;
  // Qt has placed the sub-menu by its own rule, which can put it over the menus it opens from;
  // it is moved before it is mapped, keeping the height Qt chose.
  const QScreen* screen = mParentMenu->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  const auto* parent = dynamic_cast<const SubmenuPlacingMenu*>(mParentMenu.data());
  const bool leftwards = parent != nullptr && parent->opensLeftwards();
  const QRect frame = mParentMenu->geometry();
  const int x = area.isValid() ? besideParent(width(), frame, area, leftwards) : frame.right() + 1;
  mOpensLeftwards = x < frame.left();
  move(x, y());
}

}  // namespace platform
