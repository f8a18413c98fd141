/*
 * Answers a screen reader's queries about one status item and turns its actions into a queued
 * click. The item is held weakly, so text() and rect() lock it on each call and return empty
 * values once it has gone. The panel is a plain pointer, so this object must not be used after the
 * panel is destroyed.
 */
#include "platform/desktop/x11/StatusItemAccessible.h"

#include <QMetaObject>
#include <QPointer>

#include "platform/desktop/panel/ItemPlaces.h"
#include "platform/desktop/x11/PanelWindow.h"

namespace platform {

StatusItemAccessible::StatusItemAccessible(PanelWindow& panel,
                                           const std::shared_ptr<StatusItem>& item)
    : mPanel(&panel), mItem(item) {}

bool StatusItemAccessible::isValid() const {
  return !mItem.expired();
}

QWindow* StatusItemAccessible::window() const {
  return mPanel->windowHandle();
}

QAccessibleInterface* StatusItemAccessible::parent() const {
  return QAccessible::queryAccessibleInterface(mPanel);
}

QString StatusItemAccessible::text(QAccessible::Text type) const {
  const std::shared_ptr<StatusItem> item = mItem.lock();
  if (!item) return {};
  // The program's name, in every language, as its window and desktop entry have it.
  if (type == QAccessible::Name) return QStringLiteral("Lyrabar");
  if (type == QAccessible::Description) {
    return QString::fromStdString(item->accessibilityDescription());
  }
  return {};
}

QRect StatusItemAccessible::rect() const {
  const std::shared_ptr<StatusItem> item = mItem.lock();
  if (!item) return {};
  const QRect local = ItemPlaces::rectOf(mPanel->layout(), *item);
  // Only the corner is mapped. An item at (40, 0) in a panel whose corner is at (1920, 0) is
  // reported at (1960, 0), its size unchanged.
  return QRect(mPanel->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State StatusItemAccessible::state() const {
  QAccessible::State state;
  state.invisible = !mPanel->isVisible();
  state.hasPopup = true;
  return state;
}

void* StatusItemAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast is needed because the second base class lies at another address than the first, and a
  // void* cannot be adjusted later.
  if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
  return nullptr;
}

QStringList StatusItemAccessible::actionNames() const {
  return {pressAction(), showMenuAction()};
}

void StatusItemAccessible::doAction(const QString& actionName) {
  // Both names lead to the same click; an unknown one does nothing.
  if (actionName != pressAction() && actionName != showMenuAction()) return;
  // Posted: the menu runs until it closes, and the screen reader's call must be answered first.
  QMetaObject::invokeMethod(
      mPanel,
      [panel = QPointer<PanelWindow>(mPanel), weak = mItem] {
        // Held for the whole click.
        const std::shared_ptr<StatusItem> item = weak.lock();
        // Either may have been destroyed between the posting and this call.
        if (!panel || !item) return;
        item->performClick();
      },
      Qt::QueuedConnection);
}

}  // namespace platform
