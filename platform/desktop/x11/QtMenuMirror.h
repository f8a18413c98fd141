#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMenu>
#include <QScreen>

#include "platform/desktop/panel/ElidedTitleCache.h"
#include "platform/desktop/panel/MenuChoice.h"
#include "platform/interface/Menu.h"

namespace platform {

// A QMenu built from a model menu and kept in step with it: every item becomes an action (a
// separator, a sub-menu or a command) whose text, icon, visibility, check mark and enabled flag
// follow the item at each sync(); an informational item is a disabled action drawn undimmed. A
// sub-menu is validated each time it is about to show. Only the menus that can show next have
// actions: the menu and its sub-menus at first, and the sub-menus of each sub-menu as it shows,
// so that a long list behind "More" costs nothing until it is reached. When a menu's items are
// added or replaced, only that menu's actions are made anew, so a menu on screen is never
// destroyed under the user. A title too wide for the screen is elided (MenuLineElider), its
// whole text in the tooltip, and measured again only when it changes (ElidedTitleCache, which
// may be kept from one opening to the next). The mirror does not own the model menu and must not
// outlive it.
class QtMenuMirror {
 public:
  using Choice = MenuChoice;

  // Titles are fitted to screen, the primary screen when none is given; titles is where their
  // fitted forms are kept, the mirror's own when none is given.
  explicit QtMenuMirror(Menu& menu, const QScreen* screen = nullptr,
                        ElidedTitleCache* titles = nullptr);
  ~QtMenuMirror();
  QtMenuMirror(const QtMenuMirror&) = delete;
  QtMenuMirror& operator=(const QtMenuMirror&) = delete;

  QMenu& qmenu() { return *mRoot; }
  // Brings every action up to date, remaking the actions of menus whose items changed.
  void sync();
  // The item an action stands for; empty for an action this mirror did not make.
  Choice choiceFor(const QAction* action) const;

 private:
  struct Entry {
    std::shared_ptr<MenuItem> item;
    std::shared_ptr<Menu> submenu;
    QAction* action;
    // The title the action shows, once shown; the same one again is not measured nor set.
    std::optional<std::string> shownTitle;
  };
  // One model menu and the QMenu that shows it, with the levels of its sub-menus.
  struct Level {
    Menu* model;
    QMenu* qmenu;
    std::vector<Entry> entries;
    std::vector<std::unique_ptr<QMenu>> submenus;
    std::vector<std::unique_ptr<Level>> children;
    bool built = false;
  };

  void build(Level& level);
  // Gives the level, and each sub-menu it may open, their actions.
  void prepare(Level& level);
  Level* levelShowing(Level& level, const QMenu* qmenu);
  void sync(Level& level);
  void refresh(Entry& entry, const QMenu& qmenu);
  static Choice find(const Level& level, const QAction* action);

  std::unique_ptr<QMenu> mRoot;
  ElidedTitleCache mOwnTitles;
  ElidedTitleCache& mTitles;
  double mTextWidth;
  Level mTop;
};

}  // namespace platform
