#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"

// The Player menu's "Ignore" sub-menu: a check line for each player seen since the program
// started and each one ignored before, by the names the choice of player uses. An ignored player
// is never followed nor offered as a choice. The list is kept under "ignoredPlayers" as names
// separated by commas, so that it reads and edits well in the settings file. Many players are
// shown a screenful at a time (PlayerMenuLines).
class PlayerIgnoreList : public platform::MenuDelegate, public platform::MenuTarget {
 public:
  static constexpr const char* kIgnoredKey = "ignoredPlayers";

  explicit PlayerIgnoreList(platform::Platform& platform);

  const std::shared_ptr<platform::Menu>& menu() const { return mMenu; }
  // Hands the stored list to the players, at start.
  void applyStoredList();
  void toggleIgnorePlayer(platform::MenuItem* sender);

  // The stored text as names: trimmed, empty ones and repeats left out.
  static std::vector<std::string> namesFromText(std::string_view text);

  void menuWillOpen(platform::Menu&) override {}
  void menuDidClose(platform::Menu&) override {}
  void menuNeedsUpdate(platform::Menu& menu) override;
  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  // Read again only when the stored text changed: every line's validation asks for it.
  const std::vector<std::string>& storedNames() const;

  platform::Platform& mPlatform;
  std::shared_ptr<platform::Menu> mMenu;
  mutable std::string mStoredText;
  mutable std::vector<std::string> mStoredNames;
};
