#include "AppDelegateFixture.h"

namespace {

class PlayerChoice : public AppDelegate {
 protected:
  PlayerChoice() {
    player.players = {{"vlc", "VLC media player"}, {"mpv", "mpv"}};
    player.followed = "vlc";
  }
  platform::Menu& playerMenu() {
    for (const auto& line : menu().items()) {
      if (!line->submenu()) continue;
      for (const auto& option : line->submenu()->items()) {
        if (option->submenu()) return *option->submenu();
      }
    }
    ADD_FAILURE() << "no Player sub-menu";
    static platform::Menu none;
    return none;
  }
  // The choice lines as "title" or "title *" when checked, after a validation.
  std::vector<std::string> lines() {
    interface->menu()->update();
    std::vector<std::string> shown;
    for (const auto& line : playerMenu().items()) {
      if (line->isSeparatorItem()) break;  // the players to ignore follow
      shown.push_back(line->title() + (line->state() == platform::MenuItemState::On ? " *" : ""));
    }
    return shown;
  }
  void pick(const std::string& title) {
    interface->menu()->update();
    for (const auto& line : playerMenu().items()) {
      if (line->title() == title) return line->target()->performAction(line->action(), *line);
    }
    ADD_FAILURE() << "no line " << title;
  }
};

TEST_F(PlayerChoice, ListsThePlayersByTheirNamesAndChecksOnlyTheAutomaticChoice) {
  start();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatic (VLC media player) *", "VLC media player",
                                               "mpv"}));
  player.followed.reset();
  localization->table["Automatic"] = "Automatisch";
  localization->table["Automatic (%@)"] = "Automatisch (%@)";
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatisch *", "VLC media player", "mpv"}));
  player.followed = "mpv";
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatisch (mpv) *", "VLC media player", "mpv"}));
}

TEST_F(PlayerChoice, PlayersThatGiveTheSameNameAreToldApartByTheirBusNames) {
  player.players = {{"mpv", "mpv"}, {"mpv-alt", "mpv"}, {"vlc", ""}, {"other", "vlc"}};
  player.followed = "mpv-alt";
  start();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatic (mpv (mpv-alt)) *", "mpv",
                                               "mpv (mpv-alt)", "vlc", "vlc (other)"}));
  pick("mpv (mpv-alt)");
  EXPECT_EQ(player.chosen, "mpv-alt");
}

TEST_F(PlayerChoice, AChoiceIsFollowedKeptAndAppliedAgainAtTheNextStart) {
  start();
  pick("mpv");
  EXPECT_EQ(player.chosen, "mpv");
  EXPECT_EQ(defaults.stringForKey("player"), "mpv");
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatic", "VLC media player", "mpv *"}));

  interface.reset();
  player.chosen.reset();
  player.players = {{"vlc", "VLC media player"}};  // the chosen one is not running now
  start();
  EXPECT_EQ(player.chosen, "mpv");
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatic", "VLC media player", "mpv *"}))
      << "a chosen player that has gone stays listed and checked";

  pick("Automatic");
  EXPECT_EQ(player.chosen, std::nullopt);
  EXPECT_EQ(defaults.stringForKey("player"), std::nullopt);
}

TEST_F(PlayerChoice, APlayerNamedAtStartWinsAndCannotBeChangedHere) {
  player.fixed = "mpv";
  start();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Automatic", "VLC media player", "mpv *"}));
  for (const auto& line : playerMenu().items()) {
    if (line->isSeparatorItem()) break;  // the list of players to ignore stays editable
    EXPECT_FALSE(line->isEnabled()) << line->title();
  }
  pick("VLC media player");
  EXPECT_EQ(player.chosen, std::nullopt);
  EXPECT_TRUE(store->writes.empty());
}

}  // namespace
