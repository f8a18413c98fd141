/*
 * Sends playback commands through the application object the bridge hands out and checks what
 * arrives at fake MPRIS players. A test puts its players on the bus, starts the bridge, waits
 * until the bridge has reached a known state and only then asks for the object. Commands are
 * counted on the player's side, while abilities, state and volume are read from the object after
 * the player announces changes. Bus traffic is asynchronous, so checks on its effects follow a
 * poll of the event loop or a call that settles the player.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "BridgeFixture.h"
#include "platform/player/MprisPlayerApplication.h"

namespace platform::test {
namespace {

using ControlsTest = BridgeFixture;

// All four flags are always given, so a later change can also withdraw an ability: (true, false,
// true, false) after (true, true, false, true) turns pause and next off and previous on.
QVariantMap abilities(bool play, bool pause, bool previous, bool next) {
  return {{"CanPlay", play}, {"CanPause", pause}, {"CanGoPrevious", previous}, {"CanGoNext", next}};
}

// The base map is taken by value, so the caller's copy stays as it was. Insert replaces an
// existing key: where both maps hold one, the value from more wins.
QVariantMap with(QVariantMap properties, const QVariantMap& more) {
  for (auto it = more.begin(); it != more.end(); ++it) properties.insert(it.key(), *it);
  return properties;
}

TEST_F(ControlsTest, EachCommandReachesTheFollowedPlayerOnce) {
  FakeMprisPlayer followed(busName("followed"), player("Playing", track("F")));
  FakeMprisPlayer other(busName("other"), player("Paused", track("O")));
  startBridge();
  // The two players may become known in either order, so the test waits for the playing one to be
  // chosen before it takes the object that carries the commands.
  ASSERT_TRUE(pollEventLoop([&] { return bridge->followedPlayer() == followed.busName(); }));
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);

  application->playPause();
  application->nextTrack();
  application->previousTrack();
  application->nextTrack();
  // Next is the last command sent, and its second arrival marks the end of the sequence. Both
  // players are then settled so that a duplicate or misdirected call can show before the exact
  // counts are compared.
  ASSERT_TRUE(pollEventLoop([&] { return followed.callCount("Next") == 2; }));
  settle(followed);
  settle(other);
  EXPECT_EQ(followed.callCount("PlayPause"), 1);
  EXPECT_EQ(followed.callCount("Previous"), 1);
  for (const char* member : {"PlayPause", "Previous", "Next"}) {
    EXPECT_EQ(other.callCount(member), 0) << member;
  }
}

TEST_F(ControlsTest, AbilitiesAndStateFollowWhatThePlayerSaysWithoutAskingIt) {
  FakeMprisPlayer fake(busName("able"),
                       with(player("Playing", track("A")), abilities(true, true, false, true)));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  EXPECT_EQ(application->announcedPlayerState(), kPlayerStatePlaying);
  EXPECT_TRUE(application->canPlay());
  EXPECT_TRUE(application->canPause());
  EXPECT_FALSE(application->canGoPrevious());
  EXPECT_TRUE(application->canGoNext());

  // The same object answers for the player as it is now.
  fake.change(with({{"PlaybackStatus", "Paused"}}, abilities(true, false, true, false)));
  // CanGoPrevious turns from false to true in this change, which makes it usable as the sign of
  // arrival; the other values travel in the same change.
  ASSERT_TRUE(pollEventLoop([&] { return application->canGoPrevious(); }));
  EXPECT_EQ(application->announcedPlayerState(), kPlayerStatePaused);
  EXPECT_TRUE(application->canPlay());
  EXPECT_FALSE(application->canPause());
  EXPECT_FALSE(application->canGoNext());

  // A player that may not be controlled can do nothing, whatever it says besides.
  fake.change({{"CanControl", false}});
  // CanPlay and CanGoPrevious were both true in the last change and are not sent again, so reading
  // false from them has to come from CanControl.
  ASSERT_TRUE(pollEventLoop([&] { return !application->canPlay(); }));
  EXPECT_FALSE(application->canGoPrevious());

  settle(fake);
  EXPECT_EQ(fake.callCount("GetAll"), 1);  // the bridge's own first look
  EXPECT_EQ(fake.callCount("Get"), 0);
}

TEST_F(ControlsTest, APlayerThatHasSaidNothingCanDoNothing) {
  FakeMprisPlayer fake(busName("mute"), player("Playing", track("M")),
                       FakeMprisPlayer::Replies::Never);
  startBridge();
  ASSERT_TRUE(waitUntilAsked(fake));
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  // The fake holds Playing but never replies, so the object must be usable before a single
  // property is known.
  EXPECT_EQ(application->announcedPlayerState(), kPlayerStateStopped);
  EXPECT_FALSE(application->canPlay() || application->canPause() || application->canGoPrevious() ||
               application->canGoNext());
}

TEST_F(ControlsTest, AHungPlayerNeverHoldsUpACommand) {
  FakeMprisPlayer fake(busName("hung"), player("Playing", track("H")));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  fake.setReplies(FakeMprisPlayer::Replies::Never);
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);

  // The event loop is polled only after the second clock reading, so the span covers the nine
  // command calls alone.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    application->playPause();
    application->previousTrack();
    application->nextTrack();
  }
  const auto spent = std::chrono::steady_clock::now() - start;
  // Waiting for even one answer would take a timeout, seconds long.
  EXPECT_LT(spent, std::chrono::milliseconds(250));
  EXPECT_TRUE(pollEventLoop([&] { return fake.callCount("Next") == 3; }));
  EXPECT_EQ(fake.callCount("PlayPause"), 3);
}

TEST_F(ControlsTest, TheWheelsCommandsAreAnsweredWithoutBlockingAndFollowWhatThePlayerSays) {
  FakeMprisPlayer fake(busName("wheel"),
                       with(player("Playing", track("W")), {{"Volume", 0.5}, {"CanSeek", true}}));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->canControl());
  EXPECT_TRUE(application->canSeek());
  EXPECT_EQ(application->announcedVolume(), 0.5);

  int answered = 0;
  // One counter, captured by reference, serves all the callbacks: 4 after the first batch, 5 after
  // the command to the player that has quit.
  const auto done = [&answered] { ++answered; };
  application->setVolume(0.55, done);
  application->seekBy(-5'000'000, done);
  application->skipTrack(true, done);
  application->skipTrack(false, done);
  EXPECT_EQ(answered, 0) << "nothing waits for the player";
  ASSERT_TRUE(pollEventLoop([&] { return answered == 4; }));
  EXPECT_EQ(fake.property("Volume").toDouble(), 0.55);
  EXPECT_EQ(fake.callCount("Seek"), 1);
  EXPECT_EQ(fake.callCount("Next"), 1);
  EXPECT_EQ(fake.callCount("Previous"), 1);

  fake.change({{"Volume", 0.25}, {"CanSeek", false}});
  ASSERT_TRUE(pollEventLoop([&] { return application->announcedVolume() == 0.25; }));
  EXPECT_FALSE(application->canSeek());
  fake.change({{"CanSeek", true}, {"CanControl", false}});
  ASSERT_TRUE(pollEventLoop([&] { return !application->canControl(); }));
  // CanSeek is true again in this change, so canSeek has to combine it with CanControl.
  EXPECT_FALSE(application->canSeek()) << "no seeking in a player that takes no commands";

  // A player that has gone answers at once, and is sent nothing.
  fake.quit();
  ASSERT_TRUE(pollEventLoop([&] { return !application->isRunning(); }));
  // No polling follows: done has already run when setVolume returns, 4 + 1 = 5. Callers must
  // therefore cope with a callback inside the call as well as one that comes later.
  application->setVolume(1.0, done);
  EXPECT_EQ(answered, 5);
}

}  // namespace
}  // namespace platform::test
