/*
 * Turns a model menu into a tree of QMenus and keeps the two in step. Building walks the model
 * depth first and records one entry per item in a single flat list. Syncing repeats that walk
 * against the list: a mismatch leads to a full rebuild, a match only to refreshed actions.
 */
#include "platform/desktop/MenuMirror.h"

#include <QAction>

namespace platform {

namespace {

// A lone '&' would mark a keyboard mnemonic and vanish from the title.
QString actionText(const std::string& title) {
  return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

MenuMirror::MenuMirror(Menu& menu) : mMenu(menu), mRoot(std::make_unique<QMenu>()) {
  rebuild();
}

MenuMirror::~MenuMirror() = default;

void MenuMirror::rebuild() {
  // The entries hold bare pointers to actions that belong to these menus, so all three containers
  // are emptied together before building anew.
  mRoot->clear();
  mEntries.clear();
  mSubmenus.clear();
  build(mMenu, *mRoot);
  for (const Entry& entry : mEntries) refresh(entry);
}

void MenuMirror::build(Menu& menu, QMenu& target) {
  for (const std::shared_ptr<MenuItem>& item : menu.items()) {
    if (item->isSeparatorItem()) {
      mEntries.push_back({&menu, item, nullptr, target.addSeparator()});
      continue;
    }
    std::shared_ptr<Menu> submenu = item->submenu();
    if (!submenu) {
      mEntries.push_back({&menu, item, nullptr, target.addAction(actionText(item->title()))});
      continue;
    }
    auto& qsubmenu = *mSubmenus.emplace_back(std::make_unique<QMenu>());
    QAction* action = target.addMenu(&qsubmenu);
    // Recorded before descending, so a parent comes just ahead of its children, the order in which
    // structureMatches() counts.
    mEntries.push_back({&menu, item, submenu, action});
    Menu* model = submenu.get();
    QObject::connect(&qsubmenu, &QMenu::aboutToShow, [this, model] {
      model->update();
      sync();
    });
    build(*submenu, qsubmenu);
  }
}

bool MenuMirror::structureMatches() const {
  std::size_t index = 0;
  bool matches = true;
  auto walk = [&](auto& self, const Menu& menu) -> void {
    for (const std::shared_ptr<MenuItem>& item : menu.items()) {
      if (!matches) return;
      if (index >= mEntries.size() || mEntries[index].item != item ||
          mEntries[index].submenu != item->submenu()) {
        matches = false;
        return;
      }
      ++index;
      if (item->submenu()) self(self, *item->submenu());
    }
  };
  walk(walk, mMenu);
  // Items dropped from the end cause no mismatch during the walk: with three entries and two items
  // left, index stops at 2 and the sizes differ.
  return matches && index == mEntries.size();
}

void MenuMirror::sync() {
  if (!structureMatches()) {
    rebuild();
    return;
  }
  for (const Entry& entry : mEntries) refresh(entry);
}

void MenuMirror::refresh(const Entry& entry) {
  const MenuItem& item = *entry.item;
  QAction& action = *entry.action;
  action.setVisible(!item.isHidden());
  if (item.isSeparatorItem()) return;
  action.setText(actionText(item.title()));
  action.setEnabled(item.isEnabled());
  const bool on = item.state() == MenuItemState::On;
  // A state other than On makes the action uncheckable, so no empty box is drawn.
  action.setCheckable(on);
  action.setChecked(on);
}

MenuMirror::Choice MenuMirror::choiceFor(const QAction* action) const {
  for (const Entry& entry : mEntries) {
    // Separators and items that open a sub-menu give an empty choice too.
    if (entry.action == action && !entry.submenu && !entry.item->isSeparatorItem()) {
      return {entry.menu, entry.item};
    }
  }
  return {};
}

}  // namespace platform
