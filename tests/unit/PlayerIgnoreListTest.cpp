/*
 * Covers the Ignore submenu and the text form in which its choices are stored. Toggling a line
 * changes the list given to the player source and the "ignoredPlayers" default together, and a new
 * start reads that default back.
 */
#include "AppDelegateFixture.h"

#include "app/PlayerIgnoreList.h"

namespace {

class PlayerIgnoring : public AppDelegate {
 protected:
  PlayerIgnoring() {
    player.players = {{"vlc", "VLC media player"}, {"mpv", "mpv"}};
    player.seenBefore = {{"chromium", "Chromium"}};
  }
  const platform::Menu& ignoreMenu() {
    // Relies on Ignore being the last line of the player menu.
    const platform::MenuItem& ignore = *playerMenu().items().back();
    EXPECT_EQ(ignore.title(), "Ignore");
    return *ignore.submenu();
  }
  // The Ignore lines as "title" or "title *" when checked, after a validation.
  std::vector<std::string> lines() {
    interface->menu()->update();
    std::vector<std::string> shown;
    for (const auto& line : ignoreMenu().items()) {
      shown.push_back(line->title() + (line->state() == platform::MenuItemState::On ? " *" : ""));
    }
    return shown;
  }
  void toggle(const std::string& title) {
    interface->menu()->update();
    for (const auto& line : ignoreMenu().items()) {
      // Calls the line's target directly, and returns at once because the action may change the
      // menu being walked.
      if (line->title() == title) return line->target()->performAction(line->action(), *line);
    }
    ADD_FAILURE() << "no line " << title;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(PlayerIgnoring, EveryPlayerSeenIsListedAndAnIgnoredOneIsKeptAcrossARestart) {
  start();
  // Sorted without regard to case: by plain character codes "VLC" would come before "mpv".
  EXPECT_EQ(lines(), (Lines{"Chromium", "mpv", "VLC media player"}));
  toggle("Chromium");
  toggle("VLC media player");
  // Bus names are stored, not the titles shown.
  EXPECT_EQ(player.ignored, (Lines{"chromium", "vlc"}));
  EXPECT_EQ(defaults.stringForKey("ignoredPlayers"), "chromium,vlc");
  EXPECT_EQ(lines(), (Lines{"Chromium *", "mpv", "VLC media player *"}));

  interface.reset();
  player.ignored.clear();
  player.seenBefore.clear();  // a new session, in which Chromium has not been seen
  start();
  EXPECT_EQ(player.ignored, (Lines{"chromium", "vlc"})) << "given to the players at start";
  // With no player left to supply a title, the bus name is shown, after the players that are
  // known.
  EXPECT_EQ(lines(), (Lines{"mpv", "VLC media player *", "chromium *"}))
      << "an ignored player stays listed, to be taken back";
  toggle("VLC media player");
  EXPECT_EQ(player.ignored, Lines{"chromium"});
  toggle("chromium");
  EXPECT_EQ(player.ignored, Lines{});
  // The last name taken back removes the key instead of storing an empty text.
  EXPECT_EQ(defaults.objectForKey("ignoredPlayers"), std::nullopt);
}

TEST_F(PlayerIgnoring, PlayersThatGiveTheSameNameAreToldApart) {
  player.players = {{"mpv", "mpv"}, {"mpv-alt", "mpv"}};
  player.seenBefore.clear();
  start();
  EXPECT_EQ(lines(), (Lines{"mpv", "mpv (mpv-alt)"}));
}

TEST(PlayerIgnoreListText, ReadsNamesAsAPersonMightWriteThem) {
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"", {}},
      {"vlc", {"vlc"}},
      {" vlc , chromium.instance2,, ", {"vlc", "chromium.instance2"}},
      {"mpv,mpv,\tmpv", {"mpv"}},
      {",,, ", {}},
  };
  // Blanks around a name are trimmed, empty pieces dropped and repeats reduced to one, so
  // "mpv,mpv,\tmpv" gives a single name.
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerIgnoreList::namesFromText(c.text), c.names) << '"' << c.text << '"';
  }
}

}  // namespace
