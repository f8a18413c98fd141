/*
 * Checks the first visible line of the open menu, which tells why no player shows, or is absent
 * when there is nothing to explain. The tests set the fixture's player to be unreachable, fixed,
 * chosen or followed, and line() opens the menu, reduces its first line to a text and closes it
 * again. The last test leaves the wait through the sub-menu that the line opens.
 */
#include "AppDelegateFixture.h"
#include "app/PlayerStatusLine.h"

namespace {

class PlayerStatus : public AppDelegate {
 protected:
  // The first line the open menu shows: "-" when it is not a status line, and a line that
  // opens the Player sub-menu marked with " >". The plain line is never enabled.
  std::string line() {
    // Opening comes first because it brings the lines up to date; closing at the end lets the next
    // call start from a closed menu.
    openMenu();
    std::string text = "-";
    for (const auto& shown : menu().items()) {
      if (shown->isHidden() || shown->isSeparatorItem()) continue;
      // The line is known by its command and not by its title, so this works for translated texts
      // too.
      if (shown->action() == PlayerStatusLine::kCommand) {
        EXPECT_FALSE(shown->isEnabled());
        text = shown->title();
      } else if (shown->submenu() && shown->submenu().get() == &playerMenu()) {
        text = shown->title() + " >";
      }
      // Ends the loop at the first line that is neither hidden nor a separator, so a status line
      // further down would read as "-".
      break;
    }
    closeMenu();
    return text;
  }
};

TEST_F(PlayerStatus, SaysWhyNoPlayerShowsOnlyWhenTheReasonIsNotPlain) {
  // A missing bus comes before a fixed player, and a fixed player before a chosen one. A named
  // player counts as awaited while followed is empty.
  struct Case {
    const char* what;
    bool unreachable;
    std::optional<std::string> fixed;
    std::optional<std::string> chosen;
    std::optional<std::string> followed;
    std::string line;
  };
  const std::string awaited = "Waiting for mpv, named by LYRABAR_PLAYER";
  const std::string noBus = "No session bus: players cannot be found";
  const std::vector<Case> cases = {
      {"no player at all", false, std::nullopt, std::nullopt, std::nullopt, "-"},
      {"one followed, none fixed", false, std::nullopt, std::nullopt, "vlc", "-"},
      {"the fixed one runs", false, "mpv", std::nullopt, "mpv", "-"},
      {"the fixed one is awaited", false, "mpv", std::nullopt, std::nullopt, awaited},
      {"the fixed one wins over a choice", false, "mpv", "vlc", std::nullopt, awaited},
      {"the chosen one runs", false, std::nullopt, "vlc", "vlc", "-"},
      {"the chosen one is awaited", false, std::nullopt, "vlc", std::nullopt, "Waiting for vlc >"},
      {"no bus", true, std::nullopt, std::nullopt, std::nullopt, noBus},
      {"no bus wins", true, "mpv", "vlc", std::nullopt, noBus},
  };
  // One start serves all the rows: the line is worked out anew at each opening, so changing the
  // player's fields is enough.
  start();
  for (const Case& c : cases) {
    player.unreachable = c.unreachable;
    player.fixed = c.fixed;
    player.chosen = c.chosen;
    player.followed = c.followed;
    EXPECT_EQ(line(), c.line) << c.what;
  }
}

TEST_F(PlayerStatus, TheAwaitedPlayerIsNamedInTheTranslation) {
  localization->table["Waiting for %@, named by LYRABAR_PLAYER"] =
      "Warte auf %@, festgelegt durch LYRABAR_PLAYER";
  localization->table["Waiting for %@"] = "Warte auf %@";
  player.fixed = "mpv";
  start();
  EXPECT_EQ(line(), "Warte auf mpv, festgelegt durch LYRABAR_PLAYER");
  player.followed = "mpv";
  EXPECT_EQ(line(), "-") << "the player came";
  // The fixed player has to go as well, since it would win over the choice set next.
  player.fixed.reset();
  player.followed.reset();
  player.chosen = "mpv";
  EXPECT_EQ(line(), "Warte auf mpv >");
}

TEST_F(PlayerStatus, TheWaitIsUndoneFromItsOwnLine) {
  player.players = {{"vlc", "VLC media player"}};
  player.chosen = "mpv";
  // start() applies the kept choice to the player, so the key and player.chosen name the same one.
  defaults.setObject(platform::Value("mpv"), "player");
  start();
  ASSERT_EQ(line(), "Waiting for mpv >");
  openMenu();
  // The Player sub-menu itself, as Options shows it: "Automatic" first, the awaited one checked.
  const platform::Menu& choices = playerMenu();
  // The lines are "Automatic", the one running player and then the awaited one, added though it is
  // not running; the indexes below need all three.
  ASSERT_GE(choices.items().size(), 3u);
  EXPECT_EQ(choices.items()[2]->title(), "mpv");
  EXPECT_EQ(choices.items()[2]->state(), platform::MenuItemState::On);
  platform::MenuItem& automatic = *choices.items()[0];
  automatic.target()->performAction(automatic.action(), automatic);
  closeMenu();
  EXPECT_EQ(player.chosen, std::nullopt);
  // Choosing "Automatic" removes the kept key too, otherwise the next start would wait for mpv
  // again.
  EXPECT_EQ(defaults.stringForKey("player"), std::nullopt);
  EXPECT_EQ(line(), "-");
}

}  // namespace
