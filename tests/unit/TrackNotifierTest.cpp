/*
 * Posts player records to the running application and checks which of them lead to a notification
 * and what it carries. A recording notification centre takes the place of the platform's before a
 * test calls start(). Tests that want notices from the first record on store the setting before
 * start(); the first test switches it on through the menu instead.
 */
#include "AppDelegateFixture.h"

namespace {

// Keeps every notice it was given.
class RecordingNotifications : public platform::UserNotificationCenter {
 public:
  std::vector<platform::UserNotification> delivered;
  void deliverNotification(const platform::UserNotification& notification) override {
    delivered.push_back(notification);
  }
};

class TrackNotifierTest : public AppDelegate {
 protected:
  // Set in the constructor because the tests call start() later, in their own bodies.
  TrackNotifierTest() { platform.userNotifications = &notices; }

  // Without a stream the key is left out altogether, since an empty stream title would still mark
  // the record as a stream.
  static platform::Dictionary info(const char* state, const char* name,
                                   const char* stream = nullptr) {
    platform::Dictionary payload{{"Player State", platform::Value(state)},
                                 {"Name", platform::Value(name)},
                                 {"Artist", platform::Value("Artist")},
                                 {"Album", platform::Value("Album")}};
    if (stream) payload.set("Stream Title", stream);
    return payload;
  }
  // Titles in the order of delivery, so a comparison catches missing, repeated and swapped notices
  // alike.
  std::vector<std::string> titles() const {
    std::vector<std::string> shown;
    for (const auto& notice : notices.delivered) shown.push_back(notice.title);
    return shown;
  }

  RecordingNotifications notices;
};

// "First" is posted while notices are off, and turning them on does not announce it afterwards.
// Only the change to "Second" does.
TEST_F(TrackNotifierTest, IsOffUntilChosenAndTheChoiceIsKept) {
  start();
  postPlayerInfo(info("Playing", "First"));
  EXPECT_TRUE(notices.delivered.empty());
  // The menu is updated before its check marks are read, here and after the choice below.
  interface->menu()->update();
  EXPECT_FALSE(checked("toggleNotifyOnNewTrack:"));

  choose("toggleNotifyOnNewTrack:");
  interface->menu()->update();
  EXPECT_TRUE(checked("toggleNotifyOnNewTrack:"));
  EXPECT_EQ(defaults.objectForKey("notifyOnNewTrack"), platform::Value(true));
  EXPECT_TRUE(notices.delivered.empty()) << "the track playing when it was turned on is not new";
  postPlayerInfo(info("Playing", "Second"));
  EXPECT_EQ(titles(), std::vector<std::string>{"Second"});
}

// A notice needs a title not told before and a player that is playing. Pausing and resuming "One"
// tells nothing, and "Two" is held back until it plays. For a stream the title decides, as the
// name stays "Station" from song to song.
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
      {info("Stopped", "Station"), nullptr},
  };
  // The whole list is compared after each step, so an unwanted notice fails at the step that
  // caused it.
  std::vector<std::string> expected;
  for (const auto& step : steps) {
    postPlayerInfo(step.payload);
    if (step.told) expected.push_back(step.told);
    EXPECT_EQ(titles(), expected) << "after " << step.payload.text("Name").value_or("");
  }

  // A player that quits and comes back plays a new track, even when it is the same one.
  distributed.post("com.apple.iTunes.playerInfo", std::nullopt);
  // The last title told was "Song B", so "Two" at the end can only be a fresh notice.
  postPlayerInfo(info("Playing", "Two"));
  EXPECT_EQ(titles().back(), "Two");
}

// A file URL becomes a plain path with its escapes decoded, "%20" to a space, while a web address
// gives no image at all.
TEST_F(TrackNotifierTest, TheNoticeCarriesArtistAlbumAndALocalCover) {
  defaults.setBool(true, "notifyOnNewTrack");
  start();
  platform::Dictionary payload = info("Playing", "Song");
  payload.set("Artwork URL", "file:///home/u/Music/cover%20art.jpg");
  postPlayerInfo(payload);
  payload = info("Playing", "Next");
  payload.set("Artwork URL", "https://example.org/cover.jpg");
  postPlayerInfo(payload);
  postPlayerInfo(info("Playing", "Station", "Now On Air"));

  // Asserted, because the lines below index into the list.
  ASSERT_EQ(notices.delivered.size(), 3u);
  EXPECT_EQ(notices.delivered[0].informativeText, "Artist\nAlbum");
  EXPECT_EQ(notices.delivered[0].imagePath, "/home/u/Music/cover art.jpg");
  EXPECT_EQ(notices.delivered[1].imagePath, std::nullopt) << "only local files are shown";
  EXPECT_EQ(notices.delivered[2].informativeText, "Artist\nStation")
      << "a stream's station stands where the album would";
}

}  // namespace
