#pragma once

#include <memory>

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

#include "platform/interface/StatusItem.h"

namespace platform {

class PanelWindow;

// A status item as screen readers see it: a push button named "Lyrabar" whose description is
// the item's own (what it shows), at its place in the strip, whose press opens its menu as a
// click does. It belongs to the panel's interface and is valid while the panel and the item are.
class StatusItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  StatusItemAccessible(PanelWindow& panel, const std::shared_ptr<StatusItem>& item);

  const StatusItem* item() const { return mItem.lock().get(); }

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text type) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  PanelWindow* mPanel;
  std::weak_ptr<StatusItem> mItem;
};

}  // namespace platform
