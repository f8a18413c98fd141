/*
 * Turns the panel's current layout into accessibility interfaces, made on demand and remembered by
 * id in mKnown. Lookups by index, point or item walk a fresh layout and end in childFor;
 * indexOfChild goes the other way and makes nothing.
 */
#include "platform/desktop/x11/PanelAccessible.h"

#include <algorithm>

#include "platform/desktop/x11/PanelWindow.h"
#include "platform/desktop/x11/StatusItemAccessible.h"

namespace platform {

namespace {

// Qt offers a factory objects of other classes too; null leaves those to the remaining factories.
QAccessibleInterface* makePanelInterface(const QString&, QObject* object) {
  if (auto* panel = dynamic_cast<PanelWindow*>(object)) return new PanelAccessible(*panel);
  return nullptr;
}

}  // namespace

PanelAccessible::PanelAccessible(PanelWindow& panel)
    : QAccessibleWidget(&panel, QAccessible::ToolBar), mPanel(panel) {}

PanelAccessible::~PanelAccessible() {
  // Registering handed these interfaces to Qt's cache, so they are ended through it by id, not
  // with delete.
  for (const Known& known : mKnown) QAccessible::deleteAccessibleInterface(known.id);
}

void PanelAccessible::install() {
  QAccessible::installFactory(makePanelInterface);
}

QAccessibleInterface* PanelAccessible::childFor(const std::shared_ptr<StatusItem>& item) const {
  // Those of items that have gone are ended first, so no address is taken for another's.
  std::erase_if(mKnown, [](const Known& known) {
    // Null means Qt has already dropped the interface, so only the entry goes; one that is still
    // registered but invalid must be deleted as well.
    QAccessibleInterface* interface = QAccessible::accessibleInterface(known.id);
    if (interface != nullptr && interface->isValid()) return false;
    if (interface != nullptr) QAccessible::deleteAccessibleInterface(known.id);
    return true;
  });
  for (const Known& known : mKnown) {
    if (known.item == item.get()) return QAccessible::accessibleInterface(known.id);
  }
  auto* made = new StatusItemAccessible(mPanel, item);
  // Keeping the id rather than the pointer lets a later call notice that the interface is gone.
  mKnown.push_back({item.get(), QAccessible::registerAccessibleInterface(made)});
  return made;
}

QAccessibleInterface* PanelAccessible::interfaceFor(const StatusItem& item) const {
  for (const PlacedItem& slot : mPanel.layout()) {
    if (slot.item.get() == &item) return childFor(slot.item);
  }
  return nullptr;
}

int PanelAccessible::childCount() const {
  return static_cast<int>(mPanel.layout().size());
}

QAccessibleInterface* PanelAccessible::child(int index) const {
  const std::vector<PlacedItem> placed = mPanel.layout();
  // With three items, 0 to 2 are valid, while -1 and 3 give null.
  if (index < 0 || index >= static_cast<int>(placed.size())) return nullptr;
  return childFor(placed[static_cast<std::size_t>(index)].item);
}

int PanelAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* itemChild = dynamic_cast<const StatusItemAccessible*>(child);
  if (itemChild == nullptr) return -1;
  const std::vector<PlacedItem> placed = mPanel.layout();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (placed[i].item.get() == itemChild->item()) return static_cast<int>(i);
  }
  return -1;
}

QAccessibleInterface* PanelAccessible::childAt(int x, int y) const {
  // The point comes in screen coordinates, but the slots are measured within the window.
  const QPoint local = mPanel.mapFromGlobal(QPoint(x, y));
  for (const PlacedItem& slot : mPanel.layout()) {
    if (slot.rect.contains(local)) return childFor(slot.item);
  }
  return nullptr;
}

}  // namespace platform
