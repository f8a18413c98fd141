#include "AppDelegateFixture.h"

namespace {

class PlayerChoice : public AppDelegate {
 protected:
  PlayerChoice() {
    player.players = {{"vlc", "VLC media player"}, {"mpv", "mpv"}};
    player.followed = "vlc";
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

// A menu of players holds at most a screenful; the rest follow behind "More", a menu each, and
// a player there is chosen, checked and named by the automatic choice as any other. The list of
// players to ignore is laid out the same way.
TEST_F(PlayerChoice, ManyPlayersAreListedAScreenfulAMenuBehindMore) {
  player.players.clear();
  for (int i = 0; i < 45; ++i) {
    // Appended, not "p" + ...: g++ 12's optimiser warns falsely on that form (-Wrestrict).
    std::string name = "p";
    name += std::to_string(i);
    player.players.push_back({name, ""});
  }
  player.followed = "p44";
  localization->table["More"] = "Weitere";
  start();
  interface->menu()->update();

  // The player lines of each menu down the chain of "More" menus, and the last menu.
  struct Chain {
    std::vector<std::size_t> counts;
    std::vector<std::string> titles;
    platform::Menu* last = nullptr;
  };
  const auto chainFrom = [](platform::Menu& top) {
    Chain chain;
    for (platform::Menu* level = &top; level != nullptr;) {
      chain.last = level;
      platform::Menu* more = nullptr;
      chain.counts.push_back(0);
      for (const auto& line : level->items()) {
        if (line->title() == "Weitere" && line->submenu()) {
          more = line->submenu().get();
        } else if (!line->submenu() && !line->representedObject().empty()) {
          ++chain.counts.back();
          chain.titles.push_back(line->title());
        }
      }
      level = more;
    }
    return chain;
  };
  const Chain players = chainFrom(playerMenu());
  EXPECT_EQ(players.counts, (std::vector<std::size_t>{20, 20, 5}));
  ASSERT_EQ(players.titles.size(), 45u);
  EXPECT_EQ(players.titles.front(), "p0");
  EXPECT_EQ(players.titles.back(), "p44");
  EXPECT_EQ(playerMenu().items().front()->title(), "Automatic (p44)");
  bool ignoreListed = false;
  for (const auto& line : playerMenu().items()) {
    if (line->title() != "Ignore" || !line->submenu()) continue;
    ignoreListed = true;
    line->submenu()->update();
    EXPECT_EQ(chainFrom(*line->submenu()).counts, (std::vector<std::size_t>{20, 20, 5}));
  }
  EXPECT_TRUE(ignoreListed);

  platform::Menu& third = *players.last;
  third.update();
  platform::MenuItem& p44 = *third.items().back();
  p44.target()->performAction(p44.action(), p44);
  EXPECT_EQ(player.chosen, "p44");
  interface->menu()->update();
  EXPECT_EQ(p44.state(), platform::MenuItemState::On);
  EXPECT_EQ(playerMenu().items().front()->state(), platform::MenuItemState::Off);
}

}  // namespace
