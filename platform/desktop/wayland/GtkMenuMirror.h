#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/panel/ElidedTitleCache.h"
#include "platform/desktop/panel/MenuChoice.h"
#include "platform/interface/Menu.h"

typedef struct _GtkWidget GtkWidget;

namespace platform {

// A GtkMenu built from a model menu and kept in step with it: every item becomes a menu item (a
// separator, a sub-menu or a command, with a check mark while its state is on) whose label, icon,
// visibility and enabled flag follow the item at each sync(). A sub-menu is validated each time
// it is about to show. Only the menus that can show next have lines: the menu and its sub-menus
// at first, and the sub-menus of each sub-menu as it shows, so that a long list behind "More"
// costs nothing until it is reached. When a menu's items are added or replaced, or an item
// gains or loses its
// check mark, only that menu's items are made anew, so a menu on screen is never destroyed under
// the user. Labels are plain text, laid out in the text's own direction, and elided to fit the
// screen with the whole text in the tooltip, measured again only when it changes
// (ElidedTitleCache, which may be kept from one opening to the next); informational lines
// cannot be chosen but keep the
// normal text colour and their icon's own colours. The mirror does not own the model menu and
// must not outlive it.
class GtkMenuMirror {
 public:
  using Choice = MenuChoice;

  // titles is where the fitted forms of the titles are kept, the mirror's own when none is given.
  explicit GtkMenuMirror(Menu& menu, ElidedTitleCache* titles = nullptr);
  ~GtkMenuMirror();
  GtkMenuMirror(const GtkMenuMirror&) = delete;
  GtkMenuMirror& operator=(const GtkMenuMirror&) = delete;

  GtkWidget* gtkMenu() const { return mRoot; }
  // Brings every line up to date, remaking the lines of menus whose items changed.
  void sync();
  // The line the user activated last, once; empty when none was.
  Choice takeChoice();

 private:
  struct Level;
  struct Entry {
    GtkMenuMirror* mirror;
    Level* level;
    std::shared_ptr<MenuItem> item;
    std::shared_ptr<Menu> submenu;
    bool checkable;
    GtkWidget* widget;
    GtkWidget* label;
    GtkWidget* image;
    // The title the line shows, once shown; the same one again is not measured nor set.
    std::optional<std::string> shownTitle;
  };
  // One model menu and the GtkMenu that shows it, with the levels of its sub-menus.
  struct Level {
    GtkMenuMirror* mirror;
    Menu* model;
    GtkWidget* gtkMenu;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::unique_ptr<Level>> children;
    bool built = false;
  };

  void build(Level& level);
  // Gives the level, and each sub-menu it may open, their lines.
  void prepare(Level& level);
  static Level* levelShowing(Level& level, const GtkWidget* gtkMenu);
  void sync(Level& level);
  void refresh(Entry& entry);
  // The text the line shows: the title, elided to mTextWidth as the label would draw it.
  const std::string& shownTitle(const Entry& entry) const;
  static void onActivate(GtkWidget* widget, void* entry);
  static void onSubmenuShow(GtkWidget* widget, void* level);

  GtkWidget* mRoot;
  ElidedTitleCache mOwnTitles;
  ElidedTitleCache& mTitles;
  Level mTop;
  // The widest a line's text may be, in pixels; worked out when the first line is made.
  double mTextWidth = 0;
  Choice mChoice;
  // Setting a check mark activates the line in GTK; that is not the user's choice.
  bool mRefreshing = false;
};

}  // namespace platform
