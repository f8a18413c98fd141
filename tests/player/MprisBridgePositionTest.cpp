#include <gtest/gtest.h>

#include <QDBusObjectPath>

#include "BridgeFixture.h"
#include "PanelQuery.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerTrack.h"

namespace platform::test {
namespace {

// Players do not signal the position as it runs: the bridge moves it on by its clock.
using PositionTest = BridgeFixture;

QVariantMap playingAt(qlonglong microseconds) {
  return {{"PlaybackStatus", "Playing"},
          {"Position", microseconds},
          {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/t/1"))},
                                   {"xesam:title", "Song"},
                                   {"mpris:length", qlonglong(215000000)}}}};
}

TEST_F(PositionTest, MovesOnWhilePlayingAtThePlayersRateAndStandsStillOtherwise) {
  QVariantMap properties = playingAt(10000000);
  properties.insert("Rate", 2.0);
  FakeMprisPlayer fake(busName("rate"), properties);
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  // Its readings, which would tell the position it was started with, never come back.
  fake.setReplies(FakeMprisPlayer::Replies::Hold);
  EXPECT_EQ(panelQuery(*bridge), 10);
  clock->set(3);
  EXPECT_EQ(panelQuery(*bridge), 16);

  // Paused at 3 s: the position reached by then stays, whatever the time.
  fake.change({{"PlaybackStatus", "Paused"}});
  ASSERT_TRUE(waitForPosts(2));
  clock->set(50);
  EXPECT_EQ(panelQuery(*bridge), 16);
  fake.change({{"PlaybackStatus", "Playing"}, {"Rate", 1.0}});
  ASSERT_TRUE(waitForPosts(3));
  clock->set(54.5);
  EXPECT_EQ(panelQuery(*bridge), 20);
  // Never past the track's end.
  clock->set(10000);
  EXPECT_EQ(panelQuery(*bridge), 215);
}

TEST_F(PositionTest, OneReadingAtATimeAndItsAnswerCounts) {
  FakeMprisPlayer fake(busName("reading"), playingAt(61000000));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  fake.setReplies(FakeMprisPlayer::Replies::Hold);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panelQuery(*bridge), 61);
  settle(fake);
  EXPECT_EQ(fake.callCount("Get"), 1);

  fake.set({{"Position", qlonglong(100000000)}});
  fake.setReplies(FakeMprisPlayer::Replies::Answer);
  EXPECT_TRUE(pollEventLoop([&] { return panelQuery(*bridge) == 100; }));
  settle(fake);
  EXPECT_GE(fake.callCount("Get"), 2);
}

TEST_F(PositionTest, SeekedMovesItAtOnce) {
  FakeMprisPlayer fake(busName("seek"), playingAt(61000000));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  fake.seeked(30000000);
  drain(fake.busName());
  EXPECT_EQ(panelQuery(*bridge), 30);
  clock->set(2);
  EXPECT_EQ(panelQuery(*bridge), 32);
}

}  // namespace
}  // namespace platform::test
