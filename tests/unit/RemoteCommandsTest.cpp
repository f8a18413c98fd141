/*
 * Drives the interface from outside, through the handler it installs in a RemoteControl, and reads
 * back the player, title and state that the handler reports. The constructor hands the control to
 * the platform before start(), which is when the handler has to find it. Commands end up in the
 * fixture's player, as a choice or as a request, and a listener counts how often a change is told.
 * Destroying the interface takes the handler away.
 */
#include <algorithm>

#include "AppDelegateFixture.h"

namespace {

class RemoteCommandsTest : public AppDelegate {
 protected:
  RemoteCommandsTest() {
    platform.remoteControl = &remote;
    player.players = {{"vlc", "VLC media player"}, {"mpv", "mpv"}, {"audacious", "Audacious"}};
  }
  platform::RemoteControl::Handler& handler() {
    if (remote.handler() == nullptr) ADD_FAILURE() << "no handler installed";
    return *remote.handler();
  }
  // The players the choice moves through, one nextPlayer() after another.
  std::vector<std::string> nextPlayers(int count) {
    std::vector<std::string> chosen;
    for (int i = 0; i < count; ++i) {
      handler().nextPlayer();
      chosen.push_back(player.chosen.value_or("-"));
    }
    return chosen;
  }
  platform::RemoteControl remote;
};

// The round starts at the top of the list, not after the followed player: with mpv followed, the
// first step from Automatic still gives vlc.
TEST_F(RemoteCommandsTest, NextPlayerGoesFromAutomaticThroughTheRunningPlayersAndBack) {
  player.followed = "mpv";
  start();
  // "-": Automatic again.
  EXPECT_EQ(nextPlayers(4), (std::vector<std::string>{"vlc", "mpv", "audacious", "-"}));
  EXPECT_EQ(defaults.stringForKey("player"), std::nullopt) << "Automatic is no kept choice";
  EXPECT_EQ(nextPlayers(2), (std::vector<std::string>{"vlc", "mpv"}));
  EXPECT_EQ(defaults.stringForKey("player"), "mpv");

  // A chosen player that has gone stays listed in the menu, but is let go.
  player.players = {{"vlc", "VLC media player"}, {"audacious", "Audacious"}};
  // mpv is chosen but no longer running, so there is no place in the list to go on from; the first
  // step falls back to Automatic and the second begins the round.
  EXPECT_EQ(nextPlayers(2), (std::vector<std::string>{"-", "vlc"}));
}

TEST_F(RemoteCommandsTest, NextPlayerReachesThePlayersBehindMore) {
  player.players.clear();
  for (int i = 0; i < 25; ++i) {
    std::string name = "p";
    name += std::to_string(100 + i);
    player.players.push_back({name, ""});
  }
  start();
  player.chosen = "p118";
  // A menu holds 20 players, p100 to p119, so the step from p119 to p120 crosses into the menu
  // behind "More".
  EXPECT_EQ(nextPlayers(3), (std::vector<std::string>{"p119", "p120", "p121"}));
  player.chosen = "p124";
  EXPECT_EQ(nextPlayers(2), (std::vector<std::string>{"-", "p100"})) << "and comes round again";
}

TEST_F(RemoteCommandsTest, NextPlayerLeavesAFixedPlayerAndAnEmptyListAlone) {
  player.fixed = "mpv";
  start();
  EXPECT_EQ(nextPlayers(1), (std::vector<std::string>{"-"}));
  player.fixed.reset();
  player.players.clear();
  EXPECT_EQ(nextPlayers(1), (std::vector<std::string>{"-"}));
  // Neither case may store anything: a fixed player is not the user's choice, and with no players
  // there is nothing to move to.
  EXPECT_TRUE(store->writes.empty());
}

TEST_F(RemoteCommandsTest, PlaysAndTellsWhatTheStripShowsUntilTheInterfaceGoes) {
  playing();
  // Differs from the track's name, so the title read below shows which of the two wins.
  player.streamTitle = "Live Now";
  player.followed = "vlc";
  start();
  EXPECT_EQ(handler().followedPlayer(), "vlc");
  EXPECT_EQ(handler().shownTitle(), "Live Now") << "a stream's own title, as the strip shows";
  EXPECT_EQ(handler().playbackState(), "Playing") << "as the start-up query tells it";

  player.requests.clear();
  handler().playPause();
  handler().nextTrack();
  handler().previousTrack();
  for (const char* request : {"playPause", "nextTrack", "previousTrack"}) {
    // Searches the list instead of comparing it whole, since a command may be accompanied by other
    // requests.
    EXPECT_NE(std::find(player.requests.begin(), player.requests.end(), request),
              player.requests.end())
        << request;
  }

  interface.reset();
  EXPECT_EQ(remote.handler(), nullptr);
}

TEST_F(RemoteCommandsTest, TellsWhatTheStripShowsAndEachTimeItMayHaveChanged) {
  int told = 0;
  // The listener counts into a local variable by reference, so nothing may call it after this
  // test's body has ended.
  remote.setChangeListener([&] { ++told; });
  player.followed = "mpv";
  start();
  EXPECT_EQ(handler().shownText(), "") << "the note alone";
  EXPECT_EQ(handler().playbackState(), "Stopped") << "a player that has said nothing yet";

  const int before = told;
  postPlayerInfo({{"Player State", platform::Value("Paused")},
                  {"Name", platform::Value("Song")},
                  {"Artist", platform::Value("Artist")},
                  {"Album", platform::Value("Album")}});
  // Asks for more calls than before, not for an exact number, because one change may be told
  // several times.
  EXPECT_GT(told, before);
  EXPECT_EQ(handler().shownText(), "Song \u2014 Artist") << "the album is not shown by default";
  EXPECT_EQ(handler().shownArtist(), "Artist");
  EXPECT_EQ(handler().shownAlbum(), "Album") << "known, though not shown";
  EXPECT_EQ(handler().playbackState(), "Paused");

  const int shown = told;
  choose("toggleShowAlbum:");
  EXPECT_GT(told, shown);
  EXPECT_EQ(handler().shownText(), "Song \u2014 Artist \u2014 Album");

  // A stream's title first, its station where the album stands.
  postPlayerInfo({{"Player State", platform::Value("Stopped")},
                  {"Name", platform::Value("Station")},
                  {"Stream Title", platform::Value("On Air")}});
  EXPECT_EQ(handler().shownText(), "On Air \u2014 Station");
  // The state is passed on as posted and does not depend on the text, which is still shown here.
  EXPECT_EQ(handler().playbackState(), "Stopped");

  // With no followed player the state reads "", whereas the silent but followed player at the
  // start read "Stopped"; that difference is what this step sets up.
  player.followed.reset();
  workspace.post(
      "NSWorkspaceDidTerminateApplicationNotification",
      platform::Dictionary{{"NSApplicationBundleIdentifier", platform::Value("com.apple.iTunes")}});
  EXPECT_EQ(handler().shownTitle(), "");
  EXPECT_EQ(handler().playbackState(), "") << "no player, no state";
  // Its teardown tells the listener too, which counts into this test's frame.
  interface.reset();
}

}  // namespace
