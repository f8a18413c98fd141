#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/interface/Menu.h"
#include "platform/interface/MenuItem.h"
#include "platform/services/ApplicationFactory.h"

// Lays a list of player lines out so that every menu of it fits a screen: kLinesPerMenu lines
// at most in a menu, the next ones in a "More" sub-menu at its end, and so on. Used by each
// menu that lists players, which reads its lines back through linesOf().
class PlayerMenuLines {
 public:
  static constexpr std::size_t kLinesPerMenu = 20;

  PlayerMenuLines() = delete;

  // Adds lines to menu, the ones beyond the first kLinesPerMenu behind a line titled moreTitle.
  static void addLines(platform::Menu& menu,
                       const std::vector<std::shared_ptr<platform::MenuItem>>& lines,
                       const std::string& moreTitle);
  // The player lines (items that stand for a player) of menu and of its "More" sub-menus, in
  // order; other lines of the menu, and other sub-menus, are passed over.
  static std::vector<std::shared_ptr<platform::MenuItem>> linesOf(const platform::Menu& menu);
  // Whether item is a "More" line.
  static bool isMoreLine(const platform::MenuItem& item);
  // Each player's title: the name it gives itself; where two give the same one, the name that
  // tells them apart follows it, on every line whose title is not that name already.
  static std::vector<std::string> titlesOf(
      const std::vector<platform::ApplicationFactory::PlayerChoice>& choices);
};
