/*
 * Exercises the status item's spoken description and its tool tip through the running program. The
 * description follows events: a player notification or a menu command changes what the strip
 * shows, and the item and its host then hold the new words. The tool tip is worked out when it is
 * asked for, from the scripted player's state at that moment. Both need start() first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/AppDelegateFixture.h"

namespace {

// The status item's words for screen readers and its tool tip, as the program keeps them.
class ItemDescriptionTest : public AppDelegate {
 protected:
  platform::StatusItem& statusItem() { return *bar.items().back(); }
  void post(const std::string& state) {
    postPlayerInfo(platform::Dictionary{{"Player State", platform::Value(state)},
                                        {"Name", platform::Value("Song")},
                                        {"Artist", platform::Value("Band")},
                                        {"Album", platform::Value("Record")}});
  }
};

TEST_F(ItemDescriptionTest, SaysWhatTheStripShowsAsItChangesAndTellsTheHostOncePerChange) {
  // The whole description goes into this format, so "Song, Record" becomes "Song, Record, en
  // pause".
  localization->table["%@, paused"] = "%@, en pause";
  defaults.setBool(true, "showArtist");
  defaults.setBool(false, "showAlbum");
  start();
  EXPECT_EQ(statusItem().accessibilityDescription(), "Not Playing") << "only the note shows";

  post("Playing");
  EXPECT_EQ(statusItem().accessibilityDescription(), "Song, Band");
  post("Playing");  // the same again changes nothing
  choose("toggleShowAlbum:");
  EXPECT_EQ(statusItem().accessibilityDescription(), "Song, Band, Record");
  choose("toggleShowArtist:");
  EXPECT_EQ(statusItem().accessibilityDescription(), "Song, Record");
  post("Paused");
  EXPECT_EQ(statusItem().accessibilityDescription(), "Song, Record, en pause")
      << "the pause symbol, in the user's language";
  postPlayerInfo(platform::Dictionary{{"Player State", platform::Value("Stopped")}});
  EXPECT_EQ(statusItem().accessibilityDescription(), "Not Playing");

  const std::vector<std::string> told{"Song, Band", "Song, Band, Record", "Song, Record",
                                      "Song, Record, en pause", "Not Playing"};
  ASSERT_GE(host.descriptions.size(), told.size());
  // Compares only the tail of the list, since start-up may have told the host other words before
  // the first post.
  EXPECT_EQ(std::vector<std::string>(host.descriptions.end() - std::ptrdiff_t(told.size()),
                                     host.descriptions.end()),
            told);
}

TEST_F(ItemDescriptionTest, TheToolTipHoldsTheWholeTrackAndItsTimeAndNothingWhileTheMenuIsOpen) {
  const std::string title(300, 'x');
  player.running = true;
  player.state = platform::kPlayerStatePlaying;
  // With 83 of 217.5 seconds played, 134.5 remain and show as 2:15; at 84, 133.5 remain and show
  // as 2:14.
  player.track = platform::ScriptedPlayer::Track{"Band", title, "Record", 217.5, {}};
  player.position = 83;
  // Hiding the artist affects the strip alone: the tip below still has its Band line.
  defaults.setBool(false, "showArtist");
  start();
  // Asked as the tip is about to show: the time as it is then.
  EXPECT_EQ(statusItem().toolTip(), title + "\nBand\nRecord\n1:23 (-2:15)");
  player.position = 84;
  EXPECT_EQ(statusItem().toolTip(), title + "\nBand\nRecord\n1:24 (-2:14)");

  openMenu();
  EXPECT_EQ(statusItem().toolTip(), "");
  closeMenu();
  EXPECT_NE(statusItem().toolTip(), "");

  // A missing artist, an empty album and a zero length each drop out of the tip, which leaves the
  // title and the 84 seconds played.
  player.track = platform::ScriptedPlayer::Track{std::nullopt, "Song", "", 0, {}};
  EXPECT_EQ(statusItem().toolTip(), "Song\n1:24") << "no empty lines for what is unknown";
  player.running = false;
  EXPECT_EQ(statusItem().toolTip(), "Not Playing");
}

}  // namespace
