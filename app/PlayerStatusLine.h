#pragma once

#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"

// The menu's line that says why no player shows when the reason is not plain: there is no
// session bus to find players on, or the player named at start, or the one chosen in the
// menu, is not running. For a chosen player the line is the Player sub-menu's own line, so
// that the choice can be undone from where the wait is told. Hidden otherwise; brought up to
// date at every validation of the menu.
class PlayerStatusLine : public platform::MenuTarget {
 public:
  static constexpr const char* kCommand = "showPlayerStatus:";

  PlayerStatusLine(platform::Platform& platform, std::shared_ptr<platform::Menu> playerMenu);

  // The lines, to be added to the menu in this order, one after the other: the disabled line,
  // then the one that opens the Player sub-menu. Both stay hidden until validation of the
  // first has something to say.
  const std::shared_ptr<platform::MenuItem>& item() const { return mItem; }
  const std::shared_ptr<platform::MenuItem>& choiceItem() const { return mChoiceItem; }

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view, platform::MenuItem&) override {}

 private:
  platform::Platform& mPlatform;
  std::shared_ptr<platform::MenuItem> mItem;
  std::shared_ptr<platform::MenuItem> mChoiceItem;
};
