#pragma once

#include <QMenu>
#include <QPointer>

namespace platform {

// The QMenu a menu mirror fills. It draws an action marked informational (see kInformational)
// in the enabled colours, its icon included, and never highlighted; the action stays disabled,
// so it cannot be chosen or reached from the keyboard. A sub-menu opens beside the menu it
// belongs to, never over it or over the menus before that: on the side the menus already open
// towards (rightwards at first), and on the other side where the screen has no room there.
class SubmenuPlacingMenu : public QMenu {
 public:
  // The action's property that marks it informational.
  static constexpr const char* kInformational = "informational";

  using QMenu::QMenu;

  // The menu this one opens from; none for the top menu.
  void setParentMenu(QMenu* parent) { mParentMenu = parent; }
  // Whether this menu opened to the left of its parent.
  bool opensLeftwards() const { return mOpensLeftwards; }

  // Where a sub-menu of width goes beside its parent's frame on a screen's available area: its
  // left edge, towards the left when leftwards is preferred, on the side with more room when it
  // fits on neither.
  static int besideParent(int width, const QRect& parent, const QRect& screen, bool leftwards);

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QMenu> mParentMenu;
  bool mOpensLeftwards = false;
};

}  // namespace platform
