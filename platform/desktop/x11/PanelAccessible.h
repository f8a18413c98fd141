#pragma once

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/interface/StatusItem.h"

namespace platform {

class PanelWindow;

// The strip as screen readers see it, through Qt's accessibility: a tool bar named "Lyrabar"
// whose children are its status items, left to right (StatusItemAccessible). Qt makes it for
// the panel window once install() has run, and keeps it as long as the window lives.
class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelWindow& panel);
  ~PanelAccessible() override;

  // Lets Qt make this interface for every panel window; once is enough.
  static void install();
  // The item's interface, made on first asking; null for an item the panel does not show.
  QAccessibleInterface* interfaceFor(const StatusItem& item) const;

  QAccessible::Role role() const override { return QAccessible::ToolBar; }
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  struct Known {
    const StatusItem* item;
    QAccessible::Id id;
  };
  QAccessibleInterface* childFor(const std::shared_ptr<StatusItem>& item) const;

  PanelWindow& mPanel;
  // Made on asking, registered with Qt, and ended with this interface or their item.
  mutable std::vector<Known> mKnown;
};

}  // namespace platform
