#pragma once

#include <QMenu>

namespace platform {

// The QMenu a menu mirror fills. It draws an action marked informational (see kInformational)
// in the enabled colours, its icon included, and never highlighted; the action stays disabled,
// so it cannot be chosen or reached from the keyboard.
class MirrorMenu : public QMenu {
 public:
  // The action's property that marks it informational.
  static constexpr const char* kInformational = "informational";

  using QMenu::QMenu;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

}  // namespace platform
