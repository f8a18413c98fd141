/*
 * Reads state, position, track and stream title from the application object and compares them with
 * what a fake player holds. The bridge asks a player once with GetAll, and the object answers from
 * that knowledge, so the tests count calls to show that reading costs none. A test waits for the
 * first post, or for the request itself if the player never answers, before it asks for the
 * object. Later changes are seen by taking a new object.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "platform/player/MprisPlayerApplication.h"
#include "platform/services/PlayerApplication.h"

namespace platform::test {
namespace {

using QueryTest = BridgeFixture;

// Times are in microseconds and deliberately not whole seconds: the position of 61.9 s is reported
// as 61, cut and not rounded, while the length keeps its fraction as 215.5.
QVariantMap fullPlayer() {
  return {{"PlaybackStatus", "Playing"},
          {"Position", qlonglong(61900000)},
          {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/t/9"))},
                                   {"xesam:title", "Song"},
                                   {"xesam:artist", QStringList{"Ann", "Bob"}},
                                   {"xesam:album", "Disc"},
                                   {"mpris:length", qlonglong(215500000)},
                                   {"vlc:nowplaying", "Live"}}}};
}

TEST_F(QueryTest, AnswersFromWhatTheBridgeKnowsWithoutACall) {
  FakeMprisPlayer fake(busName("query"), fullPlayer());
  startBridge();
  ASSERT_TRUE(waitForPosts(1));  // the bridge's own first look is over
  ASSERT_EQ(fake.callCount("GetAll"), 1);

  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->isRunning());
  EXPECT_EQ(application->playerState(), kPlayerStatePlaying);
  EXPECT_EQ(application->playerPosition(), 61);
  EXPECT_EQ(application->currentStreamTitle(), "Live");
  const auto track = application->currentTrack();
  ASSERT_TRUE(track);
  EXPECT_EQ(track->name(), "Song");
  EXPECT_EQ(track->artist(), "Ann, Bob");
  EXPECT_EQ(track->album(), "Disc");
  EXPECT_DOUBLE_EQ(track->duration(), 215.5);

  // The object keeps to its snapshot, the position too; a new object sees the news.
  fake.change({{"PlaybackStatus", "Paused"}, {"Metadata", QVariantMap{}}});
  ASSERT_TRUE(waitForPosts(2));
  // The snapshot was taken while playing at 61.9 s, so one that still ran by the clock would now
  // read 66 and not 61.
  clock->set(5);
  EXPECT_EQ(application->playerState(), kPlayerStatePlaying);
  // The same track object is expected back, not merely one with equal texts.
  EXPECT_EQ(application->currentTrack(), track);
  EXPECT_EQ(application->playerPosition(), 61);

  const auto again = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  EXPECT_EQ(again->playerState(), kPlayerStatePaused);
  // Empty metadata gives no track at all, not a track with empty texts.
  EXPECT_EQ(again->currentTrack(), nullptr);
  EXPECT_EQ(again->currentStreamTitle(), std::nullopt);
  settle(fake);
  EXPECT_EQ(fake.callCount("GetAll"), 1);
}

TEST_F(QueryTest, FindsNothingForOtherIdentifiersOrAnEmptyBus) {
  startBridge();
  EXPECT_EQ(bridge->applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  FakeMprisPlayer fake(busName("late"), fullPlayer());
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_NE(bridge->applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  EXPECT_EQ(bridge->applicationWithBundleIdentifier("com.example.Other"), nullptr);
  // An empty identifier is no wildcard: it finds nothing even while a player is followed.
  EXPECT_EQ(bridge->applicationWithBundleIdentifier(""), nullptr);
}

TEST_F(QueryTest, APlayerThatNeverAnswersReadsAsStoppedAndIsNotAskedAgain) {
  FakeMprisPlayer fake(busName("silent"), fullPlayer(), FakeMprisPlayer::Replies::Never);
  startBridge();
  ASSERT_TRUE(pollEventLoop([&] { return fake.callCount("GetAll") == 1; }));

  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  EXPECT_EQ(application->playerState(), kPlayerStateStopped);
  EXPECT_EQ(application->currentTrack(), nullptr);
  EXPECT_EQ(application->currentStreamTitle(), std::nullopt);
  EXPECT_EQ(application->playerPosition(), 0);
  // The reads above fell back to stopped, null and 0 without sending a second request to the
  // silent player.
  EXPECT_EQ(fake.callCount("GetAll"), 1);
}

TEST_F(QueryTest, RevealAsksThePlayerToRaiseWithoutWaiting) {
  FakeMprisPlayer fake(busName("raise"), fullPlayer());
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  const auto track = application->currentTrack();
  ASSERT_TRUE(track);
  EXPECT_EQ(fake.callCount("Raise"), 0);
  track->reveal();
  // The count was 0 before reveal, so fetching the track raises nothing by itself; the call
  // arrives only once the event loop runs.
  EXPECT_TRUE(pollEventLoop([&] { return fake.callCount("Raise") == 1; }));
}

}  // namespace
}  // namespace platform::test
