#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"

// The Options menu's "Player" sub-menu: "Automatic", naming the player it follows now, then one
// line per player there is to follow, named as the player names itself (and by the name that
// tells it apart when two give the same), with the choice alone checked. A choice is kept in
// the preferences under "player" and applied again at start; a player named where the program
// was started wins over it, and the lines then only show it. A sub-menu given to it, the players
// to ignore, closes the menu below a separator. Many players are shown a screenful at a time
// (PlayerMenuLines).
class PlayerChooser : public platform::MenuDelegate, public platform::MenuTarget {
 public:
  static constexpr const char* kPlayerKey = "player";

  PlayerChooser(platform::Platform& platform, std::shared_ptr<platform::Menu> ignoreMenu = nullptr);

  // The sub-menu this chooser fills; it becomes the menu's delegate.
  const std::shared_ptr<platform::Menu>& menu() const { return mMenu; }
  // Applies the stored choice.
  void applyStoredChoice();

  void choosePlayer(platform::MenuItem* sender);
  // Steps through the sub-menu's lines as if each had been picked: from "Automatic" to the first
  // running player, from a chosen one to the running player after it, and from the last (or a
  // chosen player that does not run) back to "Automatic".
  void chooseNextPlayer();

  void menuWillOpen(platform::Menu&) override {}
  void menuDidClose(platform::Menu&) override {}
  void menuNeedsUpdate(platform::Menu& menu) override;
  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  // "Automatic", with the title of the line of the player followed, when there is one.
  std::string automaticTitle(const std::optional<std::string>& followed) const;

  platform::Platform& mPlatform;
  std::shared_ptr<platform::Menu> mMenu;
  // The "Ignore" line and the separator above it, or nothing.
  std::vector<std::shared_ptr<platform::MenuItem>> mClosingItems;
};
