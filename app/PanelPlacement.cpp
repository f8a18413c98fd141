/*
 * Turns three stored preferences and two live flags, idle and menu open, into the placement handed
 * to the status bar. The constructor builds two sub-menus from the tables below, and their
 * commands come back through performAction, which stores the choice before apply() works out the
 * placement again from the defaults. setIdle and setMenuOpen take the same route through apply().
 * No placement is cached here, so registerDefaults belongs before the first apply(), as
 * MainInterface::awakeFromNib has it.
 */
#include "app/PanelPlacement.h"

#include <string>
#include <utility>

namespace {

// One line of a sub-menu: what it says, what it sends and the value it keeps.
struct ChoiceLine {
  const char* title;
  const char* action;
  const char* stored;
};
// Order matters in both tables: entry 0 is the registered default and entry 1 is the value
// placement() tests for. The third text is what gets saved, so changing it would make preferences
// already stored under the old text stop matching.
constexpr ChoiceLine kEdges[] = {{"Top", "setEdgeTop:", "top"},
                                 {"Bottom", "setEdgeBottom:", "bottom"}};
constexpr ChoiceLine kScreens[] = {{"Primary Screen", "setScreensPrimary:", "primary"},
                                   {"Every Screen", "setScreensAll:", "all"}};

std::shared_ptr<platform::Menu> makeMenu(const platform::Bundle& bundle, std::string title,
                                         const ChoiceLine* lines, std::size_t count,
                                         platform::MenuTarget* target) {
  auto menu = std::make_shared<platform::Menu>(std::move(title));
  for (std::size_t i = 0; i < count; ++i) {
    auto item = std::make_shared<platform::MenuItem>(bundle.localizedString(lines[i].title),
                                                     lines[i].action);
    item->setTarget(target);
    menu->addItem(item);
  }
  return menu;
}

platform::MenuItemState checkMark(bool on) {
  return on ? platform::MenuItemState::On : platform::MenuItemState::Off;
}

}  // namespace

PanelPlacement::PanelPlacement(platform::Platform& platform) : mPlatform(platform) {
  const platform::Bundle& bundle = mPlatform.mainBundle;
  // Listed here for the translation template, which reads literal texts only.
  // TRANSLATORS: the edge of the screen the strip lies along.
  (void)bundle.localizedString("Top");
  (void)bundle.localizedString("Bottom");
  // TRANSLATORS: the strip on the main screen only, or one strip on each screen.
  (void)bundle.localizedString("Primary Screen");
  (void)bundle.localizedString("Every Screen");
  // TRANSLATORS: the sub-menu that says along which edge of the screen the strip lies.
  mPositionMenu =
      makeMenu(bundle, bundle.localizedString("Position"), kEdges, std::size(kEdges), this);
  // TRANSLATORS: the sub-menu that says on which screens the strip shows.
  mScreensMenu =
      makeMenu(bundle, bundle.localizedString("Screens"), kScreens, std::size(kScreens), this);
}

void PanelPlacement::registerDefaults() {
  mPlatform.userDefaults.registerDefaults(
      platform::Dictionary{{kEdgeKey, platform::Value(kEdges[0].stored)},
                           {kScreensKey, platform::Value(kScreens[0].stored)},
                           {kHideWhenIdleKey, platform::Value(false)}});
}

platform::StatusBarPlacement PanelPlacement::placement() const {
  const platform::UserDefaults& defaults = mPlatform.userDefaults;
  platform::StatusBarPlacement placement;
  if (defaults.stringForKey(kEdgeKey) == kEdges[1].stored) {
    placement.edge = platform::StatusBarEdge::Bottom;
  }
  if (defaults.stringForKey(kScreensKey) == kScreens[1].stored) {
    placement.screens = platform::StatusBarScreens::All;
  }
  // Hiding needs all three: with the preference on and nothing playing, opening the menu makes
  // this false and closing it makes it true again.
  placement.hidden = defaults.boolForKey(kHideWhenIdleKey) && mIdle && !mMenuOpen;
  return placement;
}

void PanelPlacement::apply() {
  mPlatform.systemStatusBar.setPlacement(placement());
}

void PanelPlacement::setIdle(bool idle) {
  mIdle = idle;
  apply();
}

void PanelPlacement::setMenuOpen(bool open) {
  mMenuOpen = open;
  apply();
}

bool PanelPlacement::validateMenuItem(platform::MenuItem& item) {
  const platform::StatusBarPlacement shown = placement();
  const std::string& action = item.action();
  if (action == kEdges[0].action) {
    item.setState(checkMark(shown.edge == platform::StatusBarEdge::Top));
  } else if (action == kEdges[1].action) {
    item.setState(checkMark(shown.edge == platform::StatusBarEdge::Bottom));
  } else if (action == kScreens[0].action) {
    item.setState(checkMark(shown.screens == platform::StatusBarScreens::Primary));
  } else if (action == kScreens[1].action) {
    item.setState(checkMark(shown.screens == platform::StatusBarScreens::All));
  } else if (action == kToggleHideAction) {
    // Read from the preference, not from shown.hidden, which is false whenever the menu is open
    // and would leave the line unchecked.
    item.setState(checkMark(mPlatform.userDefaults.boolForKey(kHideWhenIdleKey)));
  }
  return true;
}

void PanelPlacement::performAction(std::string_view action, platform::MenuItem&) {
  platform::UserDefaults& defaults = mPlatform.userDefaults;
  // Pairing decays both tables to pointers, which lets them share one loop but drops their length,
  // hence the fixed 2 below; a third choice needs that bound raised. For example, "setEdgeBottom:"
  // matches kEdges[1] and stores "bottom" under "edge".
  for (const auto& [lines, key] : {std::pair{kEdges, kEdgeKey}, std::pair{kScreens, kScreensKey}}) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (action == lines[i].action) defaults.setObject(platform::Value(lines[i].stored), key);
    }
  }
  if (action == kToggleHideAction) {
    defaults.setBool(!defaults.boolForKey(kHideWhenIdleKey), kHideWhenIdleKey);
  }
  // Comes last because placement() reads back what was just stored.
  apply();
}
