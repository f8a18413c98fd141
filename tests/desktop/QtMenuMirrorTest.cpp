/*
 * Builds a Menu, mirrors it with QtMenuMirror and reads the resulting QActions from qmenu(), with
 * no menu ever put on screen. Changes to the items reach the actions through sync(), called by
 * hand or from the root menu's change handler, and choiceFor() leads from an action back to its
 * item and the menu that holds it. Opening a menu is imitated by emitting aboutToShow, which
 * validates its items and gives the menus below it their actions.
 */
#include "platform/desktop/x11/QtMenuMirror.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

#include "platform/interface/MenuTarget.h"

namespace platform {
namespace {

class SwitchTarget : public MenuTarget {
 public:
  // Answers validation for any item with this target. Changing it tells no menu, so a test can see
  // at which moment the mirror asks.
  bool enable = true;
  bool validateMenuItem(MenuItem&) override { return enable; }
  void performAction(std::string_view, MenuItem&) override {}
};

// The target is handed over by address, so the tests declare it before the menu and it outlives
// the items that point to it.
std::shared_ptr<MenuItem> command(Menu& menu, const std::string& title, MenuTarget& target) {
  auto item = std::make_shared<MenuItem>(title, "act");
  item->setTarget(&target);
  menu.addItem(item);
  return item;
}

TEST(QtMenuMirrorTest, EachItemBecomesAnActionThatShowsItsFlags) {
  SwitchTarget target;
  Menu menu;
  auto plain = command(menu, "Rock & Roll", target);
  auto checked = command(menu, "Checked", target);
  checked->setState(MenuItemState::On);
  auto hidden = command(menu, "Hidden", target);
  hidden->setHidden(true);
  auto disabled = command(menu, "Disabled", target);
  disabled->setEnabled(false);
  menu.addItem(MenuItem::separatorItem());

  QtMenuMirror mirror(menu);
  const QList<QAction*> actions = mirror.qmenu().actions();
  // Hidden items and separators get actions too, so an action's index matches its item's.
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->text(), "Rock && Roll");  // shown as "Rock & Roll", not a mnemonic
  EXPECT_FALSE(actions[0]->isCheckable());
  EXPECT_TRUE(actions[1]->isCheckable() && actions[1]->isChecked());
  EXPECT_FALSE(actions[2]->isVisible());
  // The target would answer true, so this state comes from the item's own flag.
  EXPECT_FALSE(actions[3]->isEnabled());
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_EQ(mirror.choiceFor(actions[1]).item, checked);
  EXPECT_EQ(mirror.choiceFor(actions[1]).menu, &menu);
  // A separator cannot be chosen, which shows as a choice with a null menu.
  EXPECT_EQ(mirror.choiceFor(actions[4]).menu, nullptr);
}

TEST(QtMenuMirrorTest, FollowsChangesAndNewItems) {
  SwitchTarget target;
  Menu menu;
  auto item = command(menu, "Before", target);
  QtMenuMirror mirror(menu);
  // The handler runs inside each setter below, so the action can be read right after without a
  // call to sync().
  menu.setChangeHandler([&] { mirror.sync(); });

  item->setTitle("After");
  item->setState(MenuItemState::On);
  item->setHidden(true);
  QAction* action = mirror.qmenu().actions().at(0);
  EXPECT_EQ(action->text(), "After");
  EXPECT_TRUE(action->isChecked());
  EXPECT_FALSE(action->isVisible());

  item->setState(MenuItemState::Off);
  // Off takes the check mark's place away altogether instead of leaving an unchecked box, as for
  // an item that was never on.
  EXPECT_FALSE(action->isCheckable());

  auto added = command(menu, "Added", target);
  ASSERT_EQ(mirror.qmenu().actions().size(), 2);
  EXPECT_EQ(mirror.choiceFor(mirror.qmenu().actions().at(1)).item, added);
  // The handler refers to mirror, which is destroyed before menu, so it is cleared while both
  // still exist.
  menu.setChangeHandler(nullptr);
}

TEST(QtMenuMirrorTest, SubmenusAreBuiltAndValidatedWhenTheyOpen) {
  SwitchTarget target;
  Menu menu;
  auto parent = std::make_shared<MenuItem>("More", "");
  auto submenu = std::make_shared<Menu>("More");
  auto inner = command(*submenu, "Inner", target);
  parent->setSubmenu(submenu);
  menu.addItem(parent);

  QtMenuMirror mirror(menu);
  menu.setChangeHandler([&] { mirror.sync(); });
  QAction* parentAction = mirror.qmenu().actions().at(0);
  ASSERT_NE(parentAction->menu(), nullptr);
  EXPECT_EQ(parentAction->text(), "More");
  // An item that opens a submenu is no choice itself; the actions inside it are, and they name the
  // submenu as their menu.
  EXPECT_EQ(mirror.choiceFor(parentAction).menu, nullptr);
  QAction* innerAction = parentAction->menu()->actions().at(0);
  EXPECT_EQ(mirror.choiceFor(innerAction).menu, submenu.get());
  EXPECT_TRUE(innerAction->isEnabled());

  target.enable = false;
  // Qt emits this just before a menu pops up. Validation writes its answer to the item first, and
  // the action then follows the item.
  emit parentAction->menu()->aboutToShow();
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_FALSE(innerAction->isEnabled());
  menu.setChangeHandler(nullptr);
}

TEST(QtMenuMirrorTest, NewItemsInASubMenuRemakeOnlyThatMenu) {
  SwitchTarget target;
  Menu root;
  auto outer = std::make_shared<Menu>("Outer");
  auto inner = std::make_shared<Menu>("Inner");
  command(*inner, "First", target);
  auto innerItem = std::make_shared<MenuItem>("Inner", "");
  innerItem->setSubmenu(inner);
  outer->addItem(innerItem);
  auto outerItem = std::make_shared<MenuItem>("Outer", "");
  outerItem->setSubmenu(outer);
  root.addItem(outerItem);

  QtMenuMirror mirror(root);
  // Set on the root alone, yet the changes made two levels down in inner are expected to arrive
  // here, as the test makes no sync() call of its own.
  root.setChangeHandler([&] { mirror.sync(); });
  QMenu* outerMenu = mirror.qmenu().actions()[0]->menu();
  // Shown, it gives the menu below it its actions.
  emit outerMenu->aboutToShow();
  // These pointers are kept to compare identities later: a rebuild from the root would put other
  // objects in their place.
  QAction* innerAction = outerMenu->actions()[0];
  QMenu* innerMenu = innerAction->menu();

  inner->removeAllItems();
  auto second = command(*inner, "Second", target);
  // Two items replace the single first one, so the count of 2 below cannot come from the old
  // contents.
  command(*inner, "Third", target);
  EXPECT_EQ(mirror.qmenu().actions()[0]->menu(), outerMenu) << "the menus above stay";
  EXPECT_EQ(outerMenu->actions()[0], innerAction);
  ASSERT_EQ(innerMenu->actions().size(), 2);
  EXPECT_EQ(innerMenu->actions()[0]->text(), "Second");
  EXPECT_EQ(mirror.choiceFor(innerMenu->actions()[0]).item, second);
  EXPECT_EQ(mirror.choiceFor(innerMenu->actions()[0]).menu, inner.get());
}

// A chain of menus, as "More" makes of a long list of players: each has actions only once the
// menu above it has shown, so that an opening costs what can show next.
TEST(QtMenuMirrorTest, OnlyTheMenusThatCanShowNextHaveActions) {
  SwitchTarget target;
  Menu root;
  Menu* level = &root;
  std::vector<std::shared_ptr<Menu>> chain;
  for (int i = 0; i < 4; ++i) {
    command(*level, "Line " + std::to_string(i), target);
    auto more = std::make_shared<Menu>("More");
    auto holder = std::make_shared<MenuItem>("More", "");
    holder->setSubmenu(more);
    level->addItem(holder);
    chain.push_back(more);
    level = more.get();
  }
  QtMenuMirror mirror(root);
  // Relies on the holder being the last action, and on the menu having actions at all, hence the
  // size checks before it is used on a deeper menu.
  const auto below = [](const QMenu* menu) { return menu->actions().back()->menu(); };
  std::vector<QMenu*> menus{&mirror.qmenu(), below(&mirror.qmenu())};
  ASSERT_EQ(menus[1]->actions().size(), 2) << "the menu's own sub-menus are ready";
  menus.push_back(below(menus[1]));
  EXPECT_TRUE(menus[2]->actions().empty());
  emit menus[1]->aboutToShow();
  ASSERT_EQ(menus[2]->actions().size(), 2);
  EXPECT_EQ(mirror.choiceFor(menus[2]->actions()[0]).item->title(), "Line 2");
  menus.push_back(below(menus[2]));
  // chain[2] does have two items; its QMenu exists but stays empty until menus[2] is about to
  // show.
  EXPECT_TRUE(menus[3]->actions().empty());
  // A change while open reaches the menus that have actions, and makes none for the others.
  chain[1]->items()[0]->setTitle("Line 2, renamed");
  // No change handler is set in this test, so the rename reaches the action through this call.
  mirror.sync();
  EXPECT_EQ(menus[2]->actions()[0]->text(), "Line 2, renamed");
  EXPECT_TRUE(menus[3]->actions().empty());
}

TEST(QtMenuMirrorTest, AnItemsImageBecomesItsIcon) {
  SwitchTarget target;
  Menu menu;
  auto item = command(menu, "Song", target);
  item->setImage(
      std::make_shared<const Image>(2, 1, std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
  QtMenuMirror mirror(menu);
  // Asks for the image's own size, so no scaling blends the red pixel with the blue one before the
  // comparison.
  const QImage icon = mirror.qmenu().actions()[0]->icon().pixmap(QSize(2, 1)).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixel(0, 0), 0xFFFF0000u);
  item->setImage(nullptr);
  mirror.sync();
  EXPECT_TRUE(mirror.qmenu().actions()[0]->icon().isNull());
}

}  // namespace
}  // namespace platform
