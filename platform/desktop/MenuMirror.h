#pragma once

#include <memory>
#include <vector>

#include <QMenu>

#include "platform/Menu.h"

namespace platform {

// A QMenu built from a model menu and kept in step with it: every item becomes an action (a
// separator, a sub-menu or a command) whose text, visibility, check mark and enabled flag
// follow the item at each sync(). A sub-menu is validated each time it is about to show. The
// mirror does not own the model menu and must not outlive it.
class MenuMirror {
 public:
  // The model item behind an action and the menu that holds it.
  struct Choice {
    Menu* menu = nullptr;
    std::shared_ptr<MenuItem> item;
  };

  explicit MenuMirror(Menu& menu);
  ~MenuMirror();
  MenuMirror(const MenuMirror&) = delete;
  MenuMirror& operator=(const MenuMirror&) = delete;

  QMenu& qmenu() { return *mRoot; }
  // Brings every action up to date, rebuilding when items were added or replaced.
  void sync();
  // The item an action stands for; empty for an action this mirror did not make.
  Choice choiceFor(const QAction* action) const;

 private:
  struct Entry {
    Menu* menu;
    std::shared_ptr<MenuItem> item;
    std::shared_ptr<Menu> submenu;
    QAction* action;
  };

  void rebuild();
  void build(Menu& menu, QMenu& target);
  bool structureMatches() const;
  static void refresh(const Entry& entry);

  Menu& mMenu;
  std::unique_ptr<QMenu> mRoot;
  std::vector<std::unique_ptr<QMenu>> mSubmenus;
  std::vector<Entry> mEntries;
};

}  // namespace platform
