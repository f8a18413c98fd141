/*
 * Drives the app through the inherited fixture with hand-made player announcements and checks
 * which notices reach a recording notification centre. A test sets the preference, starts the app,
 * posts a payload and advances a manual clock before it looks at the recorded titles. The order
 * matters: a track is told only after its details have rested, so a check made before the clock
 * moves would see too little. Most expectations turn on what counts as a new track: resuming,
 * repeating a stream title or being on at start does not, while a player's return does.
 */
#include "AppDelegateFixture.h"

namespace {

// Keeps every notice it was given.
class RecordingNotifications : public platform::UserNotificationCenter {
 public:
  // In order of arrival; public so that tests can read it and empty it between cases.
  std::vector<platform::UserNotification> delivered;
  void deliverNotification(const platform::UserNotification& notification) override {
    delivered.push_back(notification);
  }
};

class TrackNotifierTest : public AppDelegate {
 protected:
  // Put in place in the constructor, so the recorder is already there when a test calls start().
  TrackNotifierTest() { platform.userNotifications = &notices; }

  // Artist and album are fixed, so payloads differ only in state, name and stream title. With a
  // stream, the name is the station and the stream title is the song; without one, the key is left
  // out altogether.
  static platform::Dictionary info(const char* state, const char* name,
                                   const char* stream = nullptr) {
    platform::Dictionary payload{{"Player State", platform::Value(state)},
                                 {"Name", platform::Value(name)},
                                 {"Artist", platform::Value("Artist")},
                                 {"Album", platform::Value("Album")}};
    if (stream) payload.set("Stream Title", stream);
    return payload;
  }
  // What the bridge posts when the followed player quits.
  void playerQuits() {
    workspace.post("NSWorkspaceDidTerminateApplicationNotification",
                   platform::Dictionary{
                       {"NSApplicationBundleIdentifier", platform::Value("com.apple.iTunes")}});
  }
  // Long enough for any track's details to have settled.
  void settle() { clock.advance(1.0, runLoop); }
  std::vector<std::string> titles() const {
    std::vector<std::string> shown;
    for (const auto& notice : notices.delivered) shown.push_back(notice.title);
    return shown;
  }

  RecordingNotifications notices;
};

TEST_F(TrackNotifierTest, IsOffUntilChosenAndTheChoiceIsKept) {
  start();
  // Announced while notices are off, yet it still becomes the known track: turning them on later
  // must not tell it.
  postPlayerInfo(info("Playing", "First"));
  settle();
  EXPECT_TRUE(notices.delivered.empty());
  interface->menu()->update();
  EXPECT_FALSE(checked("toggleNotifyOnNewTrack:"));

  choose("toggleNotifyOnNewTrack:");
  interface->menu()->update();
  EXPECT_TRUE(checked("toggleNotifyOnNewTrack:"));
  EXPECT_EQ(defaults.objectForKey("notifyOnNewTrack"), platform::Value(true));
  // A full second passes after the switch, so a notice for First that was merely waiting would
  // show up here.
  settle();
  EXPECT_TRUE(notices.delivered.empty()) << "the track playing when it was turned on is not new";
  postPlayerInfo(info("Playing", "Second"));
  settle();
  EXPECT_EQ(titles(), std::vector<std::string>{"Second"});
}

TEST_F(TrackNotifierTest, TellsEachNewTrackOnceAndNothingElse) {
  defaults.setBool(true, "notifyOnNewTrack");
  start();
  const struct {
    platform::Dictionary payload;
    const char* told;  // null: nothing
  } steps[] = {
      {info("Playing", "One"), "One"},
      {info("Paused", "One"), nullptr},
      {info("Playing", "One"), nullptr},  // resumed, not new
      {info("Paused", "Two"), nullptr},   // skipped to while paused: told once it plays
      {info("Playing", "Two"), "Two"},
      {info("Playing", "Station", "Song A"), "Song A"},
      {info("Playing", "Station", "Song A"), nullptr},  // a stream repeating its title
      {info("Playing", "Station", "Song B"), "Song B"},
      {info("Stopped", "Station", "Song B"), nullptr},
  };
  // Grows along with the steps: the nine below end with One, Two, Song A and Song B.
  std::vector<std::string> expected;
  for (const auto& step : steps) {
    postPlayerInfo(step.payload);
    settle();
    if (step.told) expected.push_back(step.told);
    // Compares the whole list after each step, so a surplus or repeated notice is caught at the
    // step that caused it.
    EXPECT_EQ(titles(), expected) << "after " << step.payload.text("Name").value_or("");
  }

  // A player that quits and comes back plays a new track, even when it is the same one.
  playerQuits();
  // Song B was also the last title told, so without the quit this would stay as silent as the
  // repeated Song A.
  postPlayerInfo(info("Playing", "Station", "Song B"));
  settle();
  expected.push_back("Song B");
  EXPECT_EQ(titles(), expected) << "the same track after the player came back";
  // The other way a player's end is learned: an announcement with no payload, which must also
  // forget the last track.
  distributed.post("com.apple.iTunes.playerInfo", std::nullopt);
  postPlayerInfo(info("Playing", "Station", "Song B"));
  settle();
  expected.push_back("Song B");
  EXPECT_EQ(titles(), expected) << "after a player's end told without its details";
}

// Each case starts Lyrabar, sends the player's announcements with the time that passes after
// each, and lists the notices shown.
TEST_F(TrackNotifierTest, WaitsForSettledDetailsAndPassesOverTheTrackPlayingAtStart) {
  struct Step {
    std::optional<platform::Dictionary> payload;  // absent: the player quits
    // Seconds the clock moves after the announcement: 0.1 and 0.25 fall short of the wait for
    // settled details, 1 goes past it.
    double after;
  };
  // With changing details, half a second passes over two short steps, yet neither t3.mp3 nor Real
  // Title is told; only Stream, which rests for a full second, is.
  const struct {
    const char* name;
    bool playingAtStart;
    bool on;
    std::vector<Step> steps;
    std::vector<std::string> told;
  } cases[] = {
      {"a track playing at start",
       true,
       true,
       {{info("Playing", "Song"), 1}, {info("Paused", "Song"), 1}, {info("Playing", "Song"), 1}},
       {}},
      {"the track after the one playing at start",
       true,
       true,
       {{info("Playing", "Song"), 1}, {info("Playing", "Next"), 1}},
       {"Next"}},
      {"the player quits and comes back with the track it had at start",
       true,
       true,
       {{info("Playing", "Song"), 1}, {std::nullopt, 1}, {info("Playing", "Song"), 1}},
       {"Song"}},
      {"a player started after Lyrabar", false, true, {{info("Playing", "First"), 1}}, {"First"}},
      {"the file name first, then the title",
       false,
       true,
       {{info("Playing", "t3.mp3"), 0.1}, {info("Playing", "Real Title"), 1}},
       {"Real Title"}},
      {"details that keep changing are told once they rest",
       false,
       true,
       {{info("Playing", "t3.mp3"), 0.25},
        {info("Playing", "Real Title"), 0.25},
        {info("Playing", "Real Title", "Stream"), 1}},
       {"Stream"}},
      {"paused before the details settled, told when it plays",
       false,
       true,
       {{info("Playing", "New"), 0.1}, {info("Paused", "New"), 1}, {info("Playing", "New"), 1}},
       {"New"}},
      {"back to the track told last before the wait is over",
       false,
       true,
       {{info("Playing", "One"), 1}, {info("Playing", "Other"), 0.1}, {info("Playing", "One"), 1}},
       {"One"}},
      {"quits while a track waits",
       false,
       true,
       {{info("Playing", "Gone"), 0.1}, {std::nullopt, 1}},
       {}},
      {"notices off",
       false,
       false,
       {{info("Playing", "t3.mp3"), 0.1}, {info("Playing", "One"), 1}, {info("Playing", "Two"), 1}},
       {}},
  };
  for (const auto& scenario : cases) {
    SCOPED_TRACE(scenario.name);
    // The cases share one fixture, so the previous interface and its notices go first; otherwise
    // they could leak into this case's list.
    interface.reset();
    notices.delivered.clear();
    // Must be set before start(): with a player already followed, the first track announced counts
    // as playing at start and is passed over; with none, it is new.
    player.followed = scenario.playingAtStart ? std::optional<std::string>("mpv") : std::nullopt;
    defaults.setBool(scenario.on, "notifyOnNewTrack");
    start();
    for (const Step& step : scenario.steps) {
      if (step.payload) {
        postPlayerInfo(*step.payload);
      } else {
        playerQuits();
      }
      clock.advance(step.after, runLoop);
    }
    // Checked once per case, after the last step, so the list must match in both content and
    // order.
    EXPECT_EQ(titles(), scenario.told);
  }
}

TEST_F(TrackNotifierTest, TurnedOffWhileATrackWaitsTellsNothing) {
  defaults.setBool(true, "notifyOnNewTrack");
  start();
  postPlayerInfo(info("Playing", "One"));
  clock.advance(0.1, runLoop);
  // Switched off 0.1 seconds after the announcement, while One still waits. The next settle lets
  // that wait run out with notices off, and the one after switching on again gives any leftover
  // the time to appear.
  choose("toggleNotifyOnNewTrack:");
  settle();
  choose("toggleNotifyOnNewTrack:");
  settle();
  EXPECT_TRUE(notices.delivered.empty()) << "seen while off, so not new once on again";
}

TEST_F(TrackNotifierTest, TheNoticeCarriesArtistAlbumAndALocalCover) {
  defaults.setBool(true, "notifyOnNewTrack");
  start();
  platform::Dictionary payload = info("Playing", "Song");
  // The escaped space and the file scheme are there to be undone: the notice must carry a plain
  // path that reads "cover art.jpg".
  payload.set("Artwork URL", "file:///home/u/Music/cover%20art.jpg");
  postPlayerInfo(payload);
  settle();
  // A fresh payload, so the first track's artwork cannot carry over into the second.
  payload = info("Playing", "Next");
  payload.set("Artwork URL", "https://example.org/cover.jpg");
  postPlayerInfo(payload);
  settle();
  postPlayerInfo(info("Playing", "Station", "Now On Air"));
  settle();

  // Stops the test when the count is off, since the checks below index into the list.
  ASSERT_EQ(notices.delivered.size(), 3u);
  EXPECT_EQ(notices.delivered[0].informativeText, "Artist\nAlbum");
  EXPECT_EQ(notices.delivered[0].imagePath, "/home/u/Music/cover art.jpg");
  EXPECT_EQ(notices.delivered[1].imagePath, std::nullopt) << "only local files are shown";
  EXPECT_EQ(notices.delivered[2].informativeText, "Artist\nStation")
      << "a stream's station stands where the album would";
}

}  // namespace
