/*
 * Checks the menu line that explains why no player is shown. Each test sets what the player source
 * reports, opens the menu and compares the text, so the line has to be worked out again at every
 * opening.
 */
#include "AppDelegateFixture.h"
#include "app/PlayerStatusLine.h"

namespace {

class PlayerStatus : public AppDelegate {
 protected:
  // The line as the open menu shows it: its title, or "-" while hidden; it is never enabled.
  std::string line() {
    // The menu is opened before the line is read and closed after, so each call sees a fresh
    // opening.
    openMenu();
    const platform::MenuItem& shown = item(PlayerStatusLine::kCommand);
    EXPECT_FALSE(shown.isEnabled());
    std::string text = shown.isHidden() ? "-" : shown.title();
    closeMenu();
    return text;
  }
};

TEST_F(PlayerStatus, SaysWhyNoPlayerShowsOnlyWhenTheReasonIsNotPlain) {
  struct Case {
    const char* what;
    bool unreachable;
    std::optional<std::string> fixed;
    std::optional<std::string> followed;
    std::string line;
  };
  // Expected only when a player is fixed and none is followed; without a bus, the other message
  // takes its place.
  const std::string awaited = "Waiting for mpv, named by LYRABAR_PLAYER";
  const std::string noBus = "No session bus: players cannot be found";
  const std::vector<Case> cases = {
      {"no player at all", false, std::nullopt, std::nullopt, "-"},
      {"one followed, none fixed", false, std::nullopt, "vlc", "-"},
      {"the fixed one runs", false, "mpv", "mpv", "-"},
      {"the fixed one is awaited", false, "mpv", std::nullopt, awaited},
      {"no bus", true, std::nullopt, std::nullopt, noBus},
      {"no bus wins", true, "mpv", std::nullopt, noBus},
  };
  start();
  // Started just once: the cases run on the same interface, so nothing of an earlier reason may
  // linger.
  for (const Case& c : cases) {
    player.unreachable = c.unreachable;
    player.fixed = c.fixed;
    player.followed = c.followed;
    EXPECT_EQ(line(), c.line) << c.what;
  }
}

TEST_F(PlayerStatus, TheAwaitedPlayerIsNamedInTheTranslation) {
  localization->table["Waiting for %@, named by LYRABAR_PLAYER"] =
      "Warte auf %@, festgelegt durch LYRABAR_PLAYER";
  player.fixed = "mpv";
  start();
  EXPECT_EQ(line(), "Warte auf mpv, festgelegt durch LYRABAR_PLAYER");
  player.followed = "mpv";
  EXPECT_EQ(line(), "-") << "the player came";
}

}  // namespace
